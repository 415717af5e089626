// Windows: a program the tests start as a child with CreateProcessW, in a
// console of its own where Ctrl-C can reach it alone, its standard streams
// given, and its outputs read by threads of their own. What orvo.exe's and
// orvo-register.exe's tests share.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <orvo/common/unique_handle.h>

namespace orvo::test {

using common::unique_handle;

// The two ends for one of a child's streams: ours (or none) and the
// child's, which alone is inherited.
struct handle_pair {
    unique_handle ours;
    unique_handle childs;
};

// child_reads: the child reads the pipe (its standard input).
handle_pair make_pipe(bool child_reads);
// NUL, inherited: for a standard stream the child gets nothing from.
unique_handle inherited_null(DWORD access);

// Wine runs the tests by their Unix paths, which mean nothing to Windows:
// a program is named relative to the test program's own folder.
std::wstring beside_this_program(std::string_view relative);

struct started_child {
    unique_handle process;
    DWORD id = 0;
};

struct child_streams {
    HANDLE in;
    HANDLE out;
    HANDLE err;
};

// args and environment (NAME=value entries, the child's whole environment)
// are UTF-8; SYSTEMROOT is passed on unless given, since Winsock does not
// start without it. The console has no window: under Wine a window would
// wait for a desktop that no display can give.
started_child start_child(const std::wstring& path, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, child_streams streams);

// CTRL_C_EVENT or CTRL_BREAK_EVENT to the child's console, as a user at it
// would press the keys.
void send_console_event(DWORD child, DWORD event);

// Reads a pipe to its end into text, in a thread of its own so that no full
// pipe stops the child; while held, it reads nothing and the pipe fills.
class pipe_reader {
public:
    explicit pipe_reader(unique_handle from);
    ~pipe_reader();
    pipe_reader(const pipe_reader&) = delete;
    pipe_reader& operator=(const pipe_reader&) = delete;

    // True once text holds what, waiting at most limit; false when the pipe
    // ended without it.
    bool wait_for(std::string_view what,
                  std::chrono::milliseconds limit = std::chrono::milliseconds::max());
    // True once the pipe ended, waiting at most limit.
    bool wait_for_end(std::chrono::milliseconds limit);
    // All of it, once the pipe ended.
    std::string text();
    std::string text_so_far();
    void hold(bool held);

private:
    void read_to_end();

    unique_handle from_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    bool ended_ = false;
    bool held_ = false;
    std::thread reader_;
};

}  // namespace orvo::test
