/*
 * Starts a child with CreateProcessW on the standard handles it is given, sends its console Ctrl
 * events, and collects its output. make_pipe and inherited_null supply the inheritable handles
 * that start_child passes on. A pipe_reader then takes the parent's end of an output pipe and
 * drains it in its own thread, sharing the text and the held and ended flags with callers under
 * one mutex and one condition variable. A pipe ends only when every write handle is closed, so the
 * parent must close its copy of the child's end after the start, or the reader waits on.
 */
#include "child_start.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "process_text.h"

namespace orvo::test {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

std::vector<std::wstring> with_what_windows_needs(const std::vector<std::string>& environment) {
    std::vector<std::wstring> entries;
    bool has_system_root = false;
    for (const std::string& entry : environment) {
        entries.push_back(wide_of(entry));
        // Windows variable names ignore case, so an entry such as "SystemRoot=C:\Windows" counts
        // as given too.
        has_system_root |= _wcsnicmp(entries.back().c_str(), L"SYSTEMROOT=", 11) == 0;
    }
    if (!has_system_root) {
        wchar_t root[MAX_PATH];
        const DWORD size = ::GetEnvironmentVariableW(L"SYSTEMROOT", root, MAX_PATH);
        // The call returns 0 when the variable is missing and the needed size when the buffer is
        // too small; in both cases no entry is added.
        if (size > 0 && size < MAX_PATH)
            entries.push_back(L"SYSTEMROOT=" + std::wstring(root, size));
    }
    return entries;
}

void make_inherited(const unique_handle& h) {
    if (!::SetHandleInformation(h.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        fail("SetHandleInformation");
}

// The test program joins each child's console to send it an event, which
// reaches the test program as well: it takes no notice.
BOOL WINAPI take_no_notice(DWORD event) {
    // TRUE marks the event as handled, so the default handler does not end the test program; other
    // events are passed on.
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

}  // namespace

handle_pair make_pipe(bool child_reads) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) fail("CreatePipe");
    handle_pair p{unique_handle(child_reads ? write : read),
                  unique_handle(child_reads ? read : write)};
    // CreatePipe without attributes makes both ends private, and only the child's is opened up
    // here. A child that inherited the write end of its own input would never see that input end.
    make_inherited(p.childs);
    return p;
}

unique_handle inherited_null(DWORD access) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    unique_handle null(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                     OPEN_EXISTING, 0, nullptr));
    if (!null) fail("CreateFile NUL");
    return null;
}

std::wstring beside_this_program(std::string_view relative) {
    std::wstring own(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
        if (size == 0) fail("GetModuleFileName");
        // A path that does not fit is cut off and the returned size equals the buffer's, so only a
        // smaller size proves it whole. Otherwise the buffer doubles, from 260 characters to 520
        // and so on.
        if (size < own.size()) {
            own.resize(size);
            break;
        }
        own.resize(own.size() * 2);
    }
    const std::filesystem::path beside =
        std::filesystem::path(own).parent_path() / std::filesystem::path(wide_of(relative));
    return beside.lexically_normal().make_preferred().wstring();
}

started_child start_child(const std::wstring& path, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, child_streams streams) {
    std::vector<std::wstring> argv{path};
    for (const std::string& a : args) argv.push_back(wide_of(a));
    std::wstring line = command_line(argv);
    std::wstring block = environment_block(with_what_windows_needs(environment));

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = streams.in;
    start.hStdOutput = streams.out;
    start.hStdError = streams.err;
    PROCESS_INFORMATION started{};
    // Only the child's ends are inheritable, and one child is started at a time.
    // Wine now and then loses a child before it has started, and says only
    // ERROR_INTERNAL_ERROR (seen once in 361 tests): that child ran none of the
    // program, so it is started again.
    for (int attempt = 1;; ++attempt) {
        // CreateProcessW may write into the command line, so it gets the string's own buffer
        // rather than a constant.
        if (::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr,
                             &start, &started))
            break;
        // Any other error throws at once; ERROR_INTERNAL_ERROR throws on the third attempt.
        if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) fail("CreateProcess");
    }
    ::CloseHandle(started.hThread);
    return {unique_handle(started.hProcess), started.dwProcessId};
}

void send_console_event(DWORD child, DWORD event) {
    // Set up once, on the first call, and before the event is sent, since the test program
    // receives it too.
    static const BOOL ignoring = ::SetConsoleCtrlHandler(take_no_notice, TRUE);
    if (!ignoring) fail("SetConsoleCtrlHandler");
    ::FreeConsole();
    // A process can be attached to one console only, so its own is given up first. It is left
    // without a console afterwards.
    if (!::AttachConsole(child)) fail("AttachConsole");
    // Group 0 means every process on the attached console, which is the child's.
    const BOOL sent = ::GenerateConsoleCtrlEvent(event, 0);
    ::FreeConsole();
    if (!sent) fail("GenerateConsoleCtrlEvent");
}

pipe_reader::pipe_reader(unique_handle from) : from_(std::move(from)) {
    // The thread starts in the constructor's body, when all the members it uses have been
    // initialised. Without a handle there is nothing to read, so the text counts as ended and no
    // wait blocks.
    if (from_)
        reader_ = std::thread([this] { read_to_end(); });
    else
        ended_ = true;
}

pipe_reader::~pipe_reader() {
    // A held reader sleeps until released, so join would never return without this. The join still
    // lasts until the pipe ends.
    hold(false);
    if (reader_.joinable()) reader_.join();
}

bool pipe_reader::wait_for(std::string_view what, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const auto seen = [&] { return text_.find(what) != std::string::npos || ended_; };
    // Adding the largest duration to the present time would overflow, so "no limit" needs the
    // plain wait.
    if (limit == std::chrono::milliseconds::max())
        changed_.wait(lock, seen);
    else
        changed_.wait_for(lock, limit, seen);
    // Looked up again, because the wait may also have stopped at the pipe's end or the time limit.
    return text_.find(what) != std::string::npos;
}

bool pipe_reader::wait_for_end(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return ended_; });
}

std::string pipe_reader::text() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
    return text_;
}

std::string pipe_reader::text_so_far() {
    const std::lock_guard lock(mutex_);
    return text_;
}

void pipe_reader::hold(bool held) {
    {
        const std::lock_guard lock(mutex_);
        held_ = held;
    }
    // Wakes the reader when the hold is lifted. A hold set while ReadFile is already waiting takes
    // effect only after that read, so up to 65536 more bytes may still arrive.
    changed_.notify_all();
}

void pipe_reader::read_to_end() {
    char buffer[65536];
    DWORD got = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !held_; });
        }
        // Read without the lock, so callers can look at the text or change the hold while the pipe
        // is silent. ReadFile fails once the last write handle is closed, which is the usual way
        // out of the loop.
        if (!::ReadFile(from_.get(), buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        const std::lock_guard lock(mutex_);
        text_.append(buffer, got);
        changed_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    // Set under the lock and then announced, so that waiters in wait_for, wait_for_end and text()
    // cannot miss it.
    ended_ = true;
    changed_.notify_all();
}

}  // namespace orvo::test
