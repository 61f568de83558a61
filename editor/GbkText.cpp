#include "GbkText.h"

#include <QStringDecoder>

#include <cstring>

#include "StringMap.h"

QString FromGbk(const char* pszGbk)
{
    // One decoder for the whole run: opening a converter costs more than a name.
    static QStringDecoder s_decoder("GBK", QStringDecoder::Flag::Stateless);
    return s_decoder.decode(QByteArrayView(pszGbk, static_cast<qsizetype>(std::strlen(pszGbk))));
}

QString NameToScreen(const char* pszBig5)
{
    char szName[20];
    Big5ToGbk(pszBig5, static_cast<int>(std::strlen(pszBig5)), szName, sizeof(szName));
    return FromGbk(szName);
}
