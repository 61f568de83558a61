/*
 * Converts text between the game's Big5 bytes, the editor's GBK and Qt's Unicode. Both directions
 * pass through GBK, so a character that either byte encoding lacks does not survive. The check for
 * characters that Big5 lacks sends the text down that same path one character at a time.
 */
#include "GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

#include "StringMap.h"

QString FromGbk(const char* pszGbk)
{
    // One decoder for the whole run: opening a converter costs more than a name.
    static QStringDecoder s_decoder("GBK", QStringDecoder::Flag::Stateless);
    // Stateless keeps an incomplete character at the end of one text from carrying over into the
    // next call, which shares this decoder.
    return s_decoder.decode(QByteArrayView(pszGbk, static_cast<qsizetype>(std::strlen(pszGbk))));
}

std::string ToGbk(const QString& strText)
{
    static QStringEncoder s_encoder("GBK", QStringEncoder::Flag::Stateless);
    const QByteArray gbk = s_encoder.encode(strText);
    return std::string(gbk.constData(), static_cast<std::size_t>(gbk.size()));
}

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
        // A "?" is the replacement mark, so one that was typed is skipped. The byte search cannot
        // hit half a character, as Big5 trail bytes start at 0x40, above "?" (0x3F).
        if (strChar != QStringLiteral("?") && TextFromScreen(strChar).find('?') != std::string::npos &&
            !strLacking.contains(strChar))
            strLacking += strChar;
    }
    return strLacking;
}
