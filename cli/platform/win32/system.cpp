// Windows: arguments, environment and file names come as UTF-16 from the
// system's wide calls, never through the ANSI code page.
#include "../system.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "../../utf8.h"

namespace orvo::cli {
namespace {

std::string utf8_of(const wchar_t* wide) {
    return encode_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide)));
}

std::wstring wide_of(const std::string& utf8) {
    // A name that is not UTF-8 cannot name a file: it opens nothing.
    const std::u16string text = decode_utf8(utf8).value_or(u"\uFFFF");
    return std::wstring(text.begin(), text.end());
}

}  // namespace

std::optional<std::string> environment_value(const char* name) {
    const std::wstring wide_name = wide_of(name);
    const wchar_t* value = ::_wgetenv(wide_name.c_str());
    if (value == nullptr) return std::nullopt;
    return utf8_of(value);
}

std::FILE* open_file(const std::string& path, const char* mode) {
    return ::_wfopen(wide_of(path).c_str(), wide_of(mode).c_str());
}

}  // namespace orvo::cli

int wmain(int argc, wchar_t* argv[]) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(orvo::cli::utf8_of(argv[i]));
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    return orvo::cli::program(argc, pointers.data());
}
