// orvo.exe's entry: the arguments come as UTF-16, never through the ANSI code
// page, and the program starts as it does on POSIX.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include <orvo/common/system.h>

#include "../../exit_status.h"
#include "../../program.h"

namespace {

// Until the interrupt watch takes over, and after, Ctrl-C ends the program
// with 130 as SIGINT does on POSIX, where the system's default would end it
// with STATUS_CONTROL_C_EXIT, and Wine's with 0.
BOOL WINAPI end_as_interrupted(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    std::_Exit(orvo::cli::exit_status::interrupted);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    // Standard input is read as bytes, as on POSIX: no CR LF to LF, no end at Ctrl-Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::SetConsoleCtrlHandler(end_as_interrupted, TRUE);
    const orvo::common::utf8_arguments arguments(argc, argv);
    return orvo::cli::program(arguments.count(), arguments.values());
}
