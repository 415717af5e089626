// orvo-register.exe's entry: the arguments come as UTF-16, never through
// the ANSI code page, and the program starts as it does on POSIX.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <orvo/common/system.h>

#include "program.h"

int wmain(int argc, wchar_t* argv[]) {
    // What goes through the C runtime (CLI11's help) keeps LF as on POSIX.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    const orvo::common::utf8_arguments arguments(argc, argv);
    return orvo::standin::program(arguments.count(), arguments.values());
}
