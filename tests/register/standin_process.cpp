#include "standin_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace orvo::test {
namespace {

// Takes the reason from errno, so nothing may change errno between the failed call and this one.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The pointers borrow from strings, which must stay alive and unchanged while they are used. The
// null pointer marks the end of the list, as posix_spawn expects.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

standin_process::standin_process(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment,
                                 std::optional<descriptor_limit> limit) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) fail("pipe2");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // A limit is set by a shell that then becomes the program, same process.
    std::vector<std::string> argv;
    if (limit)
        argv = {"/bin/sh", "-c",
                "ulimit -Sn " + std::to_string(limit->soft) + " && ulimit -Hn " +
                    std::to_string(limit->hard) + " && exec \"$0\" \"$@\""};
    argv.push_back(ORVO_REGISTER_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    const int spawned = ::posix_spawn(&pid_, argv[0].c_str(), &actions, &attributes,
                                      c_strings(argv).data(), c_strings(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (spawned != 0) {
        ::close(out_);
        ::close(err_);
        errno = spawned;
        fail("posix_spawn");
    }
    reader_ = std::thread([this] { read_outputs(); });
}

standin_process::~standin_process() {
    output_held_ = false;
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    reader_.join();
    ::close(out_);
    ::close(err_);
}

void standin_process::read_outputs() {
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        const bool held = output_held_;
        pollfd fds[2] = {{out_open && !held ? out_ : -1, POLLIN, 0},
                         {err_open ? err_ : -1, POLLIN, 0}};
        if (::poll(fds, 2, held ? 20 : -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (n <= 0)
                (i == 0 ? out_open : err_open) = false;
            else
                (i == 0 ? out_text_ : err_text_).append(buffer, static_cast<std::size_t>(n));
        }
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool standin_process::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The end of the output also ends the wait, so a program that fails early does not cost the
    // whole limit. The text is then searched for again, as the wait may have ended without it.
    return changed_.wait_for(lock, limit, [&] {
        return out_text_.find(text) != std::string::npos || ended_;
    }) && out_text_.find(text) != std::string::npos;
}

std::string standin_process::first_line() {
    if (!wait_for_output("\n"))
        throw std::runtime_error("orvo-register wrote no first line; standard error: " + err_text_);
    std::lock_guard lock(mutex_);
    return out_text_.substr(0, out_text_.find('\n'));
}

std::uint16_t standin_process::port() {
    const std::string line = first_line();
    const auto colon = line.rfind(':');
    return static_cast<std::uint16_t>(std::stoul(line.substr(colon + 1)));
}

std::u16string standin_process::port_text() {
    const std::string digits = std::to_string(port());
    return {digits.begin(), digits.end()};
}

// To be called before finish(), which gives up pid_.
void standin_process::send_signal(int signal) const { ::kill(pid_, signal); }

process_end standin_process::finish(std::chrono::milliseconds limit) {
    output_held_ = false;
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, limit, [&] { return ended_; })) ::kill(pid_, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    pid_ = -1;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out_text_, err_text_};
}

process_end run_standin(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment) {
    standin_process p(args, environment);
    return p.finish();
}

}  // namespace orvo::test
