/*
 * Passes the arguments to RutmarkMain and returns its result.
 */
#include "Rutmark.h"

int main(int argc, char** argv)
{
    return RutmarkMain(argc, argv);
}
