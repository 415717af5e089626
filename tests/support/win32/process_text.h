// What a Windows child is given as text: UTF-16, its command line quoted so
// that the C runtime's reading gives back each argument, and its environment
// block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvo::test {

// UTF-8 as UTF-16; each byte of a sequence that is not UTF-8 becomes the lone
// surrogate U+DC00 + byte, so text that is no UTF-8 stays text that is no UTF-16.
std::wstring wide_of(std::string_view utf8);

// The arguments, the program's name first, as one command line that the C
// runtime (and so wmain) splits back into exactly these arguments.
std::wstring command_line(const std::vector<std::wstring>& args);

// NAME=value entries, sorted by name as Windows wants, each ended by a NUL,
// and a NUL after the last.
std::wstring environment_block(std::vector<std::wstring> entries);

}  // namespace orvo::test
