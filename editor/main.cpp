/*
 * Passes the arguments to RutmarkMain and its result to EndProgram.
 */
#include "Platform.h"
#include "Rutmark.h"

int main(int argc, char** argv)
{
    EndProgram(RutmarkMain(argc, argv));
}
