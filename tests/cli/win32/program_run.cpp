// Windows: CreateProcessW with pipes read by threads of their own, in a
// console of the child's own, where Ctrl-C can reach it alone. The console
// has no window: under Wine a window would wait for a desktop that no
// display can give.
#include "../program_run.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "process_text.h"

namespace orvo::test {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// Closes its handle when it goes.
class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~unique_handle() { reset(); }
    unique_handle(unique_handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    unique_handle& operator=(unique_handle&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        if (h_ != nullptr) ::CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

// The two ends for one of the program's streams: ours (or none) and the
// child's, which alone is inherited.
struct handle_pair {
    unique_handle ours;
    unique_handle childs;
};

handle_pair make_pipe(bool child_reads) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) fail("CreatePipe");
    handle_pair p{unique_handle(child_reads ? write : read),
                  unique_handle(child_reads ? read : write)};
    if (!::SetHandleInformation(p.childs.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        fail("SetHandleInformation");
    return p;
}

handle_pair make_sink(sink kind) {
    switch (kind) {
    case sink::pipe: return make_pipe(false);
    case sink::closed_pipe: {
        handle_pair p = make_pipe(false);
        p.ours.reset();
        return p;
    }
    case sink::full_disk: {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        unique_handle read_only(::CreateFileW(L"NUL", GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                              OPEN_EXISTING, 0, nullptr));
        if (!read_only) fail("CreateFile NUL");
        return {unique_handle(), std::move(read_only)};
    }
    case sink::terminal: break;
    }
    throw std::logic_error(unavailable(kind));
}

// Wine runs the tests by their Unix paths, which mean nothing to Windows:
// the program is found from the test program's own folder.
std::wstring program_path() {
    std::wstring own(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
        if (size == 0) fail("GetModuleFileName");
        if (size < own.size()) {
            own.resize(size);
            break;
        }
        own.resize(own.size() * 2);
    }
    const std::filesystem::path beside = std::filesystem::path(own).parent_path() / ORVO_PROGRAM;
    return beside.lexically_normal().make_preferred().wstring();
}

// Winsock on Windows does not start without SYSTEMROOT (WSAStartup gives
// 10106); with it, the given entries are enough, on Windows and under Wine.
std::vector<std::wstring> with_what_windows_needs(const std::vector<std::string>& environment) {
    std::vector<std::wstring> entries;
    bool has_system_root = false;
    for (const std::string& entry : environment) {
        entries.push_back(wide_of(entry));
        has_system_root |= _wcsnicmp(entries.back().c_str(), L"SYSTEMROOT=", 11) == 0;
    }
    if (!has_system_root) {
        wchar_t root[MAX_PATH];
        const DWORD size = ::GetEnvironmentVariableW(L"SYSTEMROOT", root, MAX_PATH);
        if (size > 0 && size < MAX_PATH)
            entries.push_back(L"SYSTEMROOT=" + std::wstring(root, size));
    }
    return entries;
}

// Reads a pipe to its end into text, in a thread of its own so that no full
// pipe stops the child.
class pipe_reader {
public:
    explicit pipe_reader(unique_handle from) : from_(std::move(from)) {
        if (from_)
            reader_ = std::thread([this] { read_to_end(); });
        else
            ended_ = true;
    }
    ~pipe_reader() {
        if (reader_.joinable()) reader_.join();
    }
    pipe_reader(const pipe_reader&) = delete;
    pipe_reader& operator=(const pipe_reader&) = delete;

    // True once text holds what; false when the pipe ended without it.
    bool wait_for(std::string_view what) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return text_.find(what) != std::string::npos || ended_; });
        return text_.find(what) != std::string::npos;
    }

    std::string text() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_; });
        return text_;
    }

    std::string text_so_far() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

private:
    void read_to_end() {
        char buffer[65536];
        DWORD got = 0;
        while (::ReadFile(from_.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            const std::lock_guard lock(mutex_);
            text_.append(buffer, got);
            changed_.notify_all();
        }
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    unique_handle from_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    bool ended_ = false;
    std::thread reader_;
};

// The test program joins each child's console to end it as by Ctrl-C, which
// reaches the test program as well: it takes no notice.
BOOL WINAPI take_no_notice(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

}  // namespace

std::filesystem::path native_path(std::string_view bytes) { return wide_of(bytes); }

const char* unavailable(sink kind) {
    if (kind == sink::terminal)
        return "a Windows console is no byte stream: what a program writes there is read back "
               "from the console's screen, not as the bytes it wrote";
    return nullptr;
}

std::string full_disk_reason() { return std::system_category().message(ERROR_ACCESS_DENIED); }

struct program::state {
    state(unique_handle out_pipe, unique_handle err_pipe)
        : out(std::move(out_pipe)), err(std::move(err_pipe)) {}

    unique_handle process;
    DWORD id = 0;
    unique_handle in;
    pipe_reader out;
    pipe_reader err;
};

program::program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 sinks to) {
    handle_pair in = make_pipe(true);
    handle_pair out = make_sink(to.out);
    handle_pair err = make_sink(to.err);

    const std::wstring path = program_path();
    std::vector<std::wstring> argv{path};
    for (const std::string& a : args) argv.push_back(wide_of(a));
    std::wstring line = command_line(argv);
    std::wstring block = environment_block(with_what_windows_needs(environment));

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in.childs.get();
    start.hStdOutput = out.childs.get();
    start.hStdError = err.childs.get();
    PROCESS_INFORMATION started{};
    // Only the child's ends are inheritable, and one child is started at a time.
    // Wine now and then loses a child before it has started, and says only
    // ERROR_INTERNAL_ERROR (seen once in 361 tests): that child ran none of the
    // program, so it is started again.
    for (int attempt = 1;; ++attempt) {
        if (::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr,
                             &start, &started))
            break;
        if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) fail("CreateProcess");
    }
    ::CloseHandle(started.hThread);
    state_ = std::make_unique<state>(std::move(out.ours), std::move(err.ours));
    state_->process = unique_handle(started.hProcess);
    state_->id = started.dwProcessId;
    state_->in = std::move(in.ours);
}

program::~program() {
    if (state_->process) {
        ::TerminateProcess(state_->process.get(), 1);
        ::WaitForSingleObject(state_->process.get(), INFINITE);
    }
}

void program::wait_for_error_text(std::string_view text) {
    if (!state_->err.wait_for(text))
        throw std::runtime_error("the program ended before writing " + std::string(text) +
                                 "; it wrote: " + state_->err.text_so_far());
}

void program::write_input(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(state_->in.get(), bytes.data(), size, &written, nullptr))
            fail("WriteFile");
        bytes.remove_prefix(written);
    }
}

void program::interrupt() const {
    static const BOOL ignoring = ::SetConsoleCtrlHandler(take_no_notice, TRUE);
    if (!ignoring) fail("SetConsoleCtrlHandler");
    ::FreeConsole();
    if (!::AttachConsole(state_->id)) fail("AttachConsole");
    const BOOL sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::FreeConsole();
    if (!sent) fail("GenerateConsoleCtrlEvent");
}

program_result program::finish(std::string_view input) {
    // A program that ends without reading its input ends the writing too.
    while (!input.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(input.size(), 1u << 20));
        if (!::WriteFile(state_->in.get(), input.data(), size, &written, nullptr)) break;
        input.remove_prefix(written);
    }
    state_->in.reset();
    program_result result;
    result.out = state_->out.text();
    result.err = state_->err.text();
    if (::WaitForSingleObject(state_->process.get(), INFINITE) != WAIT_OBJECT_0)
        fail("WaitForSingleObject");
    DWORD code = 0;
    if (!::GetExitCodeProcess(state_->process.get(), &code)) fail("GetExitCodeProcess");
    state_->process.reset();
    result.status = static_cast<int>(code);
    return result;
}

}  // namespace orvo::test
