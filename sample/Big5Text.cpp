/*
 * Converts the sample's UTF-8 texts to Big5 through iconv's CP950 and ends the program when a text
 * cannot be converted whole.
 */
#include "Big5Text.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ToBig5(const char* pszUtf8)
{
    iconv_t cd = iconv_open("CP950", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        std::fprintf(stderr, "make_sample: this system's iconv has no CP950\n");
        std::exit(1);
    }
    std::string strIn(pszUtf8);
    // CP950 takes at most two bytes for a character, so this always has room.
    std::string strOut(strIn.size() * 2 + 1, '\0');
    char* pIn = strIn.data();
    char* pOut = strOut.data();
    std::size_t nIn = strIn.size();
    std::size_t nOut = strOut.size();
    const std::size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    // An error gives -1, inexact conversions a positive count.
    if (nResult != 0 || nIn != 0)
    {
        std::fprintf(stderr, "make_sample: \"%s\" cannot be written in Big5\n", pszUtf8);
        std::exit(1);
    }
    strOut.resize(strOut.size() - nOut);
    return strOut;
}
