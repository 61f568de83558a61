#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

namespace
{
// The translations loaded last, which the next language replaces.
std::vector<std::unique_ptr<QTranslator>> g_arrTranslators;

// Loads a translation file into the application; false when it is not there.
bool Install(const QString& strName, const QString& strFolder)
{
    auto pTranslator = std::make_unique<QTranslator>();
    if (!pTranslator->load(strName, strFolder) || !QCoreApplication::installTranslator(pTranslator.get()))
        return false;
    g_arrTranslators.push_back(std::move(pTranslator));
    return true;
}
} // namespace

bool LoadTranslations(ELanguage language)
{
    for (const auto& pTranslator : g_arrTranslators)
        QCoreApplication::removeTranslator(pTranslator.get());
    g_arrTranslators.clear();
    SetMessageLanguage(language);
    // The editor's texts are its source texts in simplified Chinese.
    if (language == ELanguage::English)
        Install(QStringLiteral("rutmark_en"), QStringLiteral(":/translations"));
    else if (language == ELanguage::Traditional)
        Install(QStringLiteral("rutmark_zh_TW"), QStringLiteral(":/translations"));
    // Qt's own texts are English in the toolkit itself.
    if (language == ELanguage::English)
        return true;
    const QString strQt = language == ELanguage::Traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    return Install(strQt, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

ELanguage LanguageOfChoice(const QString& strChoice)
{
    return strChoice.isEmpty() ? UserLanguage() : LanguageOfLocale(strChoice.toStdString());
}

QString TranslatedLabel(const char* pszLabel)
{
    return QCoreApplication::translate("CField", pszLabel);
}
