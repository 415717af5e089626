// The stand-in's standard output and standard error, whole UTF-8 lines at a
// time. A file or a pipe gets the bytes as they are, LF line ends included,
// on every platform; a console window on Windows gets UTF-16, so Cyrillic
// shows whatever its code page. A reader gone costs the lines, never the
// program.
#pragma once

#include <string_view>

namespace orvo::standin {

// May block while the reader is slow: line_output calls it off the io thread.
void write_output(std::string_view lines);
void write_error(std::string_view lines);

}  // namespace orvo::standin
