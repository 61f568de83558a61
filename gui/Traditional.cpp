#include "Traditional.h"

#include <QCoreApplication>

#include <opencc/SimpleConverter.hpp>

#include <exception>
#include <memory>
#include <string>

namespace
{

// Loading a configuration reads its dictionaries, so each is loaded once, on first use.
const opencc::SimpleConverter* Converter(const char* pszConfig)
{
#ifdef _WIN32
    // Windows has no shared place for OpenCC's data: it comes with the program, in the
    // folder opencc beside it. OpenCC opens files by narrow names, which Windows reads
    // in the ANSI code page.
    const std::string strConfig =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/opencc/") + QString::fromLatin1(pszConfig))
            .toLocal8Bit()
            .toStdString();
#else
    const std::string strConfig = pszConfig;
#endif
    try
    {
        return new opencc::SimpleConverter(strConfig);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

const opencc::SimpleConverter* S2t()
{
    // A failed load is kept as well: the null stays for the rest of the run and loading is not
    // tried again.
    static const std::unique_ptr<const opencc::SimpleConverter> s_p(Converter("s2t.json"));
    return s_p.get();
}

const opencc::SimpleConverter* S2tw()
{
    static const std::unique_ptr<const opencc::SimpleConverter> s_p(Converter("s2tw.json"));
    return s_p.get();
}

} // namespace

QStringList TraditionalForms(const QString& strText)
{
    QStringList forms;
    if (strText.isEmpty())
        return forms;
    const std::string strUtf8 = strText.toStdString();
    for (const opencc::SimpleConverter* pConverter : {S2t(), S2tw()})
    {
        if (!pConverter)
            continue;
        QString strForm;
        try
        {
            strForm = QString::fromStdString(pConverter->Convert(strUtf8));
        }
        catch (const std::exception&)
        {
            continue;
        }
        // When both configurations agree, the form is listed once; a text that neither changes
        // gives an empty list.
        if (strForm != strText && !forms.contains(strForm))
            forms.append(strForm);
    }
    return forms;
}
