// orvo's entry. On Windows platform/win32/wmain.cpp takes its place, to take
// the arguments as UTF-16.
#include "program.h"

int main(int argc, char* argv[]) { return orvo::cli::program(argc, argv); }
