/*
 * Hands the command line to runProgram, which does all the work.
 */
#include "app/ProgramRun.h"

int main(int argc, char** argv)
{
    runProgram(argc, argv);
}
