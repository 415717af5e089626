// Windows: a handle opened for FILE_APPEND_DATA alone writes at the end,
// whoever else writes there; others may read, rename or remove the journal
// meanwhile, as on POSIX.
#include "platform/append_file.h"

#include <windows.h>

#include <algorithm>

#include <orvo/common/unique_handle.h>

#include "platform/win32/windows_text.h"

namespace orvo::standin {

struct append_file::opened {
    common::unique_handle handle;
};

append_file::append_file(const std::string& path)
    : file_(std::make_unique<opened>(opened{common::unique_handle(
          ::CreateFileW(wide_of(path).c_str(), FILE_APPEND_DATA,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))})) {
    if (!file_->handle) throw file_failure(system_message(::GetLastError()));
}

append_file::~append_file() = default;
append_file::append_file(append_file&&) noexcept = default;
append_file& append_file::operator=(append_file&&) noexcept = default;

void append_file::append(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(file_->handle.get(), bytes.data(), size, &written, nullptr))
            throw file_failure(system_message(::GetLastError()));
        if (written == 0) throw file_failure("nothing written");
        bytes.remove_prefix(written);
    }
}

}  // namespace orvo::standin
