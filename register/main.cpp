// orvo-register's entry: POSIX arguments are bytes already.
#include "program.h"

int main(int argc, char* argv[]) { return orvo::standin::program(argc, argv); }
