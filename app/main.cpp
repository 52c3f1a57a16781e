// vqp418: the configuration program of the lambda-probe interface ECU.
#include "app/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
