// Windows: arguments, environment and file names come as UTF-16 from the
// system's wide calls, never through the ANSI code page.
#include <orvo/common/system.h>

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <orvo/common/wtf8.h>

namespace orvo::common {
namespace {

std::string utf8_of(const wchar_t* wide) {
    const std::wstring_view units(wide);
    return wtf8_of(std::u16string(units.begin(), units.end()));
}

// A file whose name is not Unicode opens as it was named; bytes that are
// neither UTF-8 nor a surrogate's name no file and no variable.
std::wstring wide_of(const std::string& bytes) {
    const std::u16string units = utf16_of_wtf8(bytes).value_or(u"\uFFFF");
    return std::wstring(units.begin(), units.end());
}

}  // namespace

std::optional<std::string> environment_value(const char* name) {
    const std::wstring wide_name = wide_of(name);
    const wchar_t* value = ::_wgetenv(wide_name.c_str());
    if (value == nullptr) return std::nullopt;
    return utf8_of(value);
}

std::FILE* open_file(const std::string& path, const char* mode) {
    const std::wstring name = wide_of(path);
    std::FILE* file = ::_wfopen(name.c_str(), wide_of(mode).c_str());
    // The C runtime says "Permission denied" for a folder, where POSIX says what it is.
    if (file == nullptr && errno == EACCES) {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            errno = EISDIR;
    }
    return file;
}

utf8_arguments::utf8_arguments(int argc, wchar_t* argv[]) {
    texts_.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) texts_.push_back(utf8_of(argv[i]));
    for (const std::string& t : texts_) pointers_.push_back(t.c_str());
    pointers_.push_back(nullptr);
}

}  // namespace orvo::common
