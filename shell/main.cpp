// Zyn Duvessa: the desktop program.
#include "shell/startup.h"

int main(int argc, char** argv) { return zyn::RunProgram(argc, argv); }
