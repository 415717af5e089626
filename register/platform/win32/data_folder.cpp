// Windows: no call resolves a path beneath a folder, so each file is opened
// by its full name and then asked where it really is: its final path must
// lie beneath the folder's, held open from the start so that it is not
// moved meanwhile. Saving holds each folder on the way, refuses one that is
// a link (a reparse point, or a final path elsewhere, as Wine shows a Unix
// link), and renames a temporary file over the name, which replaces a link
// there instead of following it.
#include "platform/data_folder.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include <orvo/common/unique_handle.h>
#include <orvo/common/usage_error.h>

#include "platform/data_path.h"
#include "platform/win32/windows_text.h"

namespace orvo::standin {

using common::unique_handle;
using common::usage_error;

struct data_folder::opened {
    unique_handle dir;
    std::wstring final_path;                    // "\\?\C:\...\DIR", as the system names it
    std::atomic<std::uint64_t> temporaries{0};  // keeps their names apart
};

namespace {

// Others may read and write beside it; without FILE_SHARE_DELETE, what is
// held is neither renamed nor removed while it is (for a handle that may
// read: one for attributes alone keeps no one out).
constexpr DWORD kHeldShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

unique_handle open_entry(const std::wstring& name, DWORD access, DWORD share, DWORD flags) {
    return unique_handle(::CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

std::wstring final_path_of(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);
    }
}

// The file system decides names without regard to case.
bool same_names(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool beneath(std::wstring_view path, std::wstring_view folder) {
    return path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
           same_names(path.substr(0, folder.size()), folder);
}

// Characters Windows reads as more than a name's (a stream's ':', a
// separator, a wildcard), and controls: such a name is never a plain entry.
bool plain_name(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view("<>:\"\\|?*").find(c) != std::string_view::npos;
    });
}

// DIR's full name for path's names, each checked; "\\?\" before it lets no
// name be taken for a device (CON) or lose its last dots and spaces.
std::wstring full_name(const std::wstring& folder, const std::vector<std::string>& names,
                       std::size_t count, std::string_view path) {
    std::wstring full = folder;
    for (std::size_t i = 0; i < count; ++i) {
        if (!plain_name(names[i])) refuse(path, "'" + names[i] + "' is no plain name");
        full += L'\\';
        full += wide_of(names[i]);
    }
    return full;
}

BY_HANDLE_FILE_INFORMATION information_of(HANDLE h, std::string_view path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) refuse(path, system_message(::GetLastError()));
    return info;
}

bool is_folder(const BY_HANDLE_FILE_INFORMATION& info) {
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string read_all(HANDLE file, std::string_view path) {
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    for (;;) {
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            refuse(path, "cannot read: " + system_message(::GetLastError()));
        if (got == 0) return bytes;
        bytes.append(buffer, got);
    }
}

// The folder full inside, made when missing and held; a link there is refused.
unique_handle folder_on_the_way(const std::wstring& full, const std::string& name,
                                std::string_view path) {
    if (!::CreateDirectoryW(full.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        refuse(path, "'" + name + "' cannot be made: " + system_message(::GetLastError()));
    unique_handle folder = open_entry(full, GENERIC_READ, kHeldShare, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!folder) refuse(path, "'" + name + "' is " + system_message(::GetLastError()));
    const BY_HANDLE_FILE_INFORMATION info = information_of(folder.get(), path);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        !same_names(final_path_of(folder.get()), full))
        refuse(path, "'" + name + "' is a link, which saving does not follow");
    if (!is_folder(info)) refuse(path, "'" + name + "' is no folder");
    return folder;
}

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

[[noreturn]] void cannot_open(const std::string& dir, const std::string& why) {
    throw usage_error("--data: cannot open the directory '" + dir + "': " + why);
}

// Why the temporary file could not take name's place.
std::string replace_failure(const std::wstring& target) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return "a folder is there";
    return system_message(error);
}

}  // namespace

data_folder::data_folder(const std::string& dir) : folder_(std::make_unique<opened>()) {
    folder_->dir = open_entry(wide_of(dir), GENERIC_READ, kHeldShare, 0);
    if (!folder_->dir) cannot_open(dir, system_message(::GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder_->dir.get(), &info))
        cannot_open(dir, system_message(::GetLastError()));
    if (!is_folder(info)) cannot_open(dir, "Not a directory");
    folder_->final_path = final_path_of(folder_->dir.get());
    if (folder_->final_path.empty()) cannot_open(dir, system_message(::GetLastError()));
}

data_folder::~data_folder() = default;
data_folder::data_folder(data_folder&&) noexcept = default;
data_folder& data_folder::operator=(data_folder&&) noexcept = default;

std::optional<std::string> data_folder::read(std::string_view path) const {
    const std::vector<std::string> names = names_in(path);
    const unique_handle file =
        open_entry(full_name(folder_->final_path, names, names.size(), path), GENERIC_READ,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_DIRECTORY)
            return std::nullopt;
        refuse(path, system_message(error));
    }
    // Where a link led, the file's own name says.
    if (!beneath(final_path_of(file.get()), folder_->final_path))
        refuse(path, "a link that leads out of the folder");
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw refused_path(quoted(path) + " is no regular file");
    // dump/table/shifts is a folder once a shift's sales are recorded.
    if (is_folder(information_of(file.get(), path))) return std::nullopt;
    return read_all(file.get(), path);
}

void data_folder::write(std::string_view path, std::string_view bytes) const {
    const std::vector<std::string> names = names_in(path);
    std::vector<unique_handle> held;
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        held.push_back(
            folder_on_the_way(full_name(folder_->final_path, names, i + 1, path), names[i], path));
    const std::wstring target = full_name(folder_->final_path, names, names.size(), path);
    const std::wstring at = target.substr(0, target.rfind(L'\\') + 1);
    // Hidden beside its file, so a reader never meets a file half written;
    // a name left by an earlier run is passed over.
    std::wstring temporary;
    unique_handle file;
    for (int attempt = 0; !file && attempt < 10; ++attempt) {
        temporary = at + L"." + wide_of(names.back()) + L"." +
                    std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(folder_->temporaries++) + L".tmp";
        file = unique_handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file) refuse(path, "cannot make a temporary file: " + system_message(::GetLastError()));
    const bool written = write_all(file.get(), bytes) && ::FlushFileBuffers(file.get());
    const DWORD error = ::GetLastError();
    file.reset();
    if (!written) {
        ::DeleteFileW(temporary.c_str());
        refuse(path, system_message(error));
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string why = replace_failure(target);
        ::DeleteFileW(temporary.c_str());
        refuse(path, why);
    }
}

}  // namespace orvo::standin
