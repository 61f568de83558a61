/*
 * Carries texts between the game's Big5 bytes and Qt's Unicode, with GBK as the step between, so a
 * character has to pass both encodings to survive. FromGbk and ToGbk exist once per platform; the
 * functions after them join that pair to the Big5 converters. CharactersBig5Lacks runs the same
 * way out and recognises a loss by the "?" left in its place.
 */
#include "GbkText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

#include "Platform.h"
#include "StringMap.h"

#ifdef _WIN32
// Qt converts GBK through ICU, which Windows' Qt lacks: there code page 936 is the
// system's own.
QString FromGbk(const char* pszGbk)
{
    static CCodePageConverter s_converter(936);
    QString strText;
    // Read as unsigned: where plain char is signed, a byte such as 0xB0 would be negative and fail
    // the test against 0x81.
    const auto* p = reinterpret_cast<const unsigned char*>(pszGbk);
    // A lead byte right before the NUL is taken alone, so that p cannot step over the terminator.
    while (*p)
    {
        // A lead byte from 0x81 starts a character of two bytes.
        const std::size_t n = *p >= 0x81 && p[1] ? 2 : 1;
        char32_t c = 0;
        strText += s_converter.Decode(p, n, c) ? QString::fromUcs4(&c, 1) : QString(QChar::ReplacementCharacter);
        p += n;
    }
    return strText;
}

std::string ToGbk(const QString& strText)
{
    static CCodePageConverter s_converter(936);
    std::string strGbk;
    for (const char32_t c : strText.toUcs4())
    {
        unsigned char szBytes[4];
        const std::size_t n = s_converter.Encode(c, szBytes);
        if (n == 0)
            strGbk += '?';
        else
            strGbk.append(reinterpret_cast<const char*>(szBytes), n);
    }
    return strGbk;
}
#else
QString FromGbk(const char* pszGbk)
{
    // One decoder for the whole run: opening a converter costs more than a name.
    static QStringDecoder s_decoder("GBK", QStringDecoder::Flag::Stateless);
    return s_decoder.decode(QByteArrayView(pszGbk, static_cast<qsizetype>(std::strlen(pszGbk))));
}

std::string ToGbk(const QString& strText)
{
    static QStringEncoder s_encoder("GBK", QStringEncoder::Flag::Stateless);
    const QByteArray gbk = s_encoder.encode(strText);
    return std::string(gbk.constData(), static_cast<std::size_t>(gbk.size()));
}
#endif

QString NameToScreen(const char* pszBig5)
{
    char szName[20];
    Big5ToGbk(pszBig5, static_cast<int>(std::strlen(pszBig5)), szName, sizeof(szName));
    return FromGbk(szName);
}

QString TextToScreen(const std::string& strBig5)
{
    return FromGbk(Big5ToGbkString(strBig5.c_str()).c_str());
}

std::string TextFromScreen(const QString& strText)
{
    return GbkToBig5String(ToGbk(strText).c_str());
}

void NameFromScreen(const QString& strText, char* pszBig5, int nSize)
{
    const std::string strGbk = ToGbk(strText);
    GbkToBig5(strGbk.c_str(), static_cast<int>(strGbk.size()), pszBig5, nSize);
}

QString CharactersBig5Lacks(const QString& strText)
{
    QString strLacking;
    for (qsizetype i = 0; i < strText.size();)
    {
        // One character: a surrogate pair stays whole.
        const qsizetype n = strText[i].isHighSurrogate() && i + 1 < strText.size() ? 2 : 1;
        const QString strChar = strText.mid(i, n);
        i += n;
        // Converted alone, a character that yields "?" is the one lost; a question mark the user
        // typed is no loss and is passed over. Searching bytes is enough, since "?" is 0x3F and
        // the second bytes of Big5 start at 0x40.
        if (strChar != QStringLiteral("?") && TextFromScreen(strChar).find('?') != std::string::npos &&
            !strLacking.contains(strChar))
            strLacking += strChar;
    }
    return strLacking;
}
