#include <cstdio>
#include <string>
#include "ChinaMap.h"
int main(int argc, char** argv)
{
    std::string strDir = argc > 1 ? argv[1] : ".";
    CChinaMap map;
    std::string strError;
    if (!map.GetImage().SaveBitmap(strDir + "/chinamap.bmp", strError)) { std::fprintf(stderr, "%s\n", strError.c_str()); return 1; }
    return 0;
}
