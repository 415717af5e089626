// POSIX: posix_spawn with its outputs on pipes, a poll loop reading both.
#include "../standin_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace orvo::test {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

const char* descriptor_limits_unavailable() { return nullptr; }

const std::vector<stop_way>& stop_ways() {
    static const std::vector<stop_way> ways{{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    return ways;
}

struct standin_process::state {
    void read_outputs();

    pid_t pid = -1;
    int out = -1;
    int err = -1;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable changed;
    std::string out_text;
    std::string err_text;
    bool ended = false;
    std::atomic<bool> output_held = false;
};

standin_process::standin_process(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment,
                                 std::optional<descriptor_limit> limit)
    : state_(std::make_unique<state>()) {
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
    const int spawned = ::posix_spawn(&state_->pid, argv[0].c_str(), &actions, &attributes,
                                      c_strings(argv).data(), c_strings(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    state_->out = out[0];
    state_->err = err[0];
    if (spawned != 0) {
        ::close(state_->out);
        ::close(state_->err);
        errno = spawned;
        fail("posix_spawn");
    }
    state_->reader = std::thread([s = state_.get()] { s->read_outputs(); });
}

standin_process::~standin_process() {
    state_->output_held = false;
    if (state_->pid > 0) {
        ::kill(state_->pid, SIGKILL);
        ::waitpid(state_->pid, nullptr, 0);
    }
    state_->reader.join();
    ::close(state_->out);
    ::close(state_->err);
}

void standin_process::state::read_outputs() {
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        const bool held = output_held;
        pollfd fds[2] = {{out_open && !held ? out : -1, POLLIN, 0},
                         {err_open ? err : -1, POLLIN, 0}};
        if (::poll(fds, 2, held ? 20 : -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex);
            if (n <= 0)
                (i == 0 ? out_open : err_open) = false;
            else
                (i == 0 ? out_text : err_text).append(buffer, static_cast<std::size_t>(n));
        }
        changed.notify_all();
    }
    std::lock_guard lock(mutex);
    ended = true;
    changed.notify_all();
}

bool standin_process::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    const std::string& out = state_->out_text;
    return state_->changed.wait_for(lock, limit, [&] {
        return out.find(text) != std::string::npos || state_->ended;
    }) && out.find(text) != std::string::npos;
}

std::string standin_process::first_line() {
    if (!wait_for_output("\n"))
        throw std::runtime_error("orvo-register wrote no first line; standard error: " +
                                 state_->err_text);
    std::lock_guard lock(state_->mutex);
    return state_->out_text.substr(0, state_->out_text.find('\n'));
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

void standin_process::stop(const stop_way& way) const { ::kill(state_->pid, way.code); }
void standin_process::pause() const { ::kill(state_->pid, SIGSTOP); }
void standin_process::resume() const { ::kill(state_->pid, SIGCONT); }
long standin_process::pid() const { return state_->pid; }
void standin_process::hold_output(bool held) { state_->output_held = held; }

process_end standin_process::finish(std::chrono::milliseconds limit) {
    state_->output_held = false;
    {
        std::unique_lock lock(state_->mutex);
        if (!state_->changed.wait_for(lock, limit, [&] { return state_->ended; }))
            ::kill(state_->pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(state_->pid, &status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    state_->pid = -1;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->ended; });
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), state_->out_text,
            state_->err_text};
}

process_end run_standin(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment) {
    standin_process p(args, environment);
    return p.finish();
}

}  // namespace orvo::test
