// Windows: CreateSymbolicLinkW (Developer Mode or the privilege lets a user
// make one). Wine's does nothing, and std::filesystem has none here; there,
// Unix's ln, mkfifo and rm do the work, given the Unix names Wine has for
// the paths.
#include "../special_files.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "system_call.h"
#include "wine.h"

namespace orvo::test {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// Wine's own call for the Unix name of a Windows one; it gives a string of
// the process heap's.
std::string unix_name(const fs::path& windows) {
    const auto call =
        system_call<char*(CDECL*)(const wchar_t*)>(L"kernel32.dll", "wine_get_unix_file_name");
    char* name = call ? call(windows.c_str()) : nullptr;
    if (name == nullptr) fail("wine_get_unix_file_name " + windows.string());
    std::string unix(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return unix;
}

// Runs a Unix tool under Wine and waits for its end; its exit status. A
// Unix program started by CreateProcess runs detached, with no handle to
// wait on: Wine's own call spawns and waits.
int run_unix_tool(const char* tool, const std::vector<std::string>& args) {
    const auto spawn =
        system_call<LONG(CDECL*)(char* const*, int)>(L"ntdll.dll", "__wine_unix_spawnvp");
    if (spawn == nullptr) fail("__wine_unix_spawnvp");
    std::vector<std::string> words{tool};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return static_cast<int>(spawn(argv.data(), 1));
}

void make_with_tool(const char* tool, const std::vector<std::string>& args) {
    if (const int status = run_unix_tool(tool, args); status != 0)
        throw std::runtime_error(std::string(tool) + " ended with " + std::to_string(status));
}

// An absolute target by its Unix name; a relative one, or one from the root
// of no drive ("/etc"), as it is written.
std::string unix_target(const fs::path& target) {
    return target.has_root_name() ? unix_name(target) : target.generic_string();
}

}  // namespace

void make_link(const fs::path& target, const fs::path& at) {
    if (under_wine()) return make_with_tool("/bin/ln", {"-s", unix_target(target), unix_name(at)});
    const fs::path resolved = target.is_absolute() ? target : at.parent_path() / target;
    const DWORD kind = fs::is_directory(resolved) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!::CreateSymbolicLinkW(at.c_str(), target.c_str(),
                               kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        fail("CreateSymbolicLink " + at.string());
}

bool is_link(const fs::path& at) {
    if (under_wine()) return run_unix_tool("/usr/bin/test", {"-L", unix_name(at)}) == 0;
    const DWORD attributes = ::GetFileAttributesW(at.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Wine shows a Unix link as the folder it leads to, whose files
// std::filesystem would remove first.
void remove_tree(const fs::path& path) {
    if (!under_wine()) {
        fs::remove_all(path);
        return;
    }
    if (fs::exists(path)) make_with_tool("/bin/rm", {"-rf", unix_name(path)});
}

const char* fifo_unavailable() {
    return under_wine() ? nullptr : "Windows puts no named pipe in a folder";
}

void make_fifo(const fs::path& at) {
    if (!under_wine()) throw std::logic_error(fifo_unavailable());
    make_with_tool("/usr/bin/mkfifo", {unix_name(at)});
}

}  // namespace orvo::test
