// What the program's exit status tells a script.
#pragma once

namespace orvo::cli {

enum exit_status : int {
    answered = 0,         // the register answered with a 2xx status
    refused = 1,          // any other answer; its text is still printed
    failed = 2,           // no text to show: no connection, a 400 body that is no number, ...
    usage = 64,           // the command line cannot be run (EX_USAGE of sysexits.h)
    interrupted = 130,    // Ctrl-C: 128 + SIGINT, as shells report it
    output_closed = 141,  // standard output closed early: 128 + SIGPIPE, which ends the
                          // program on POSIX; Windows has no such signal and exits with it
};

}  // namespace orvo::cli
