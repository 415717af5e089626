// posix_spawn with three pipes; wait4 for the end and its resource use.
#include "../child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace orvo::test {
namespace {

using common::unique_fd;

// The descriptor on which child_launcher reports the peak.
constexpr int kPeakReport = 3;

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

struct pipe_ends {
    unique_fd read;
    unique_fd write;
};

pipe_ends make_pipe() {
    int fds[2];
    // Close-on-exec: another child started meanwhile must not hold this
    // one's pipes open past its end.
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
    return {unique_fd(fds[0]), unique_fd(fds[1])};
}

// A terminal: the controller to read, the terminal to give.
pipe_ends make_terminal() {
    unique_fd controller(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!controller || ::grantpt(controller.get()) != 0 || ::unlockpt(controller.get()) != 0)
        fail("posix_openpt");
    unique_fd terminal(::open(::ptsname(controller.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!terminal) fail("open pts");
    termios mode{};
    ::tcgetattr(terminal.get(), &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminal.get(), TCSANOW, &mode);
    return {std::move(controller), std::move(terminal)};
}

// The two ends for one of the child's outputs: the one to read (or none) and
// the one to give.
pipe_ends make_output(child_output kind) {
    switch (kind) {
    case child_output::pipe: return make_pipe();
    case child_output::terminal: return make_terminal();
    case child_output::closed_pipe: {
        pipe_ends p = make_pipe();
        p.read.reset();
        return p;
    }
    case child_output::full_disk: {
        unique_fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        if (!full) fail("open /dev/full");
        return {unique_fd(), std::move(full)};
    }
    }
    throw std::logic_error("unknown output");
}

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Owns what posix_spawn is told, and lets it go however the start ends.
struct spawn_setup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    spawn_setup(const pipe_ends& in, const pipe_ends& out, const pipe_ends& err,
                const pipe_ends* peak) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in.read.get(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
        if (peak) posix_spawn_file_actions_adddup2(&actions, peak->write.get(), kPeakReport);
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
    }
    ~spawn_setup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    spawn_setup(const spawn_setup&) = delete;
    spawn_setup& operator=(const spawn_setup&) = delete;
};

int shell_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What the launcher wrote once its child ended; 0 when it wrote nothing.
long reported_peak(const unique_fd& report) {
    std::string text;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(report.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text.empty() ? 0 : std::stol(text);
}

}  // namespace

child_process::child_process(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment, child_options options) {
    // A child that ends without reading its input must not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    // The launcher could tell only once it runs.
    if (options.own_peak && ::access(program.c_str(), X_OK) != 0) fail(program.c_str());
    pipe_ends in = make_pipe();
    pipe_ends out = make_output(options.out);
    pipe_ends err = make_output(options.err);
    pipe_ends peak;
    std::vector<std::string> argv{program};
    if (options.own_peak) {
        peak = make_pipe();
        argv = {ORVO_CHILD_LAUNCHER, std::to_string(kPeakReport), program};
    }
    argv.insert(argv.end(), args.begin(), args.end());
    {
        const spawn_setup setup(in, out, err, options.own_peak ? &peak : nullptr);
        const int spawned =
            ::posix_spawn(&pid_, argv.front().c_str(), &setup.actions, &setup.attributes,
                          c_strings(argv).data(), c_strings(environment).data());
        if (spawned != 0) {
            pid_ = -1;
            errno = spawned;
            fail(("posix_spawn " + argv.front()).c_str());
        }
    }
    in_ = std::move(in.write);
    out_ = std::move(out.read);
    err_ = std::move(err.read);
    out_open_ = bool(out_);
    err_open_ = bool(err_);
    peak_ = std::move(peak.read);
    reader_ = std::thread([this] { read_outputs(); });
}

child_process::~child_process() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (reader_.joinable()) reader_.join();
}

void child_process::read_outputs() {
    for (;;) {
        pollfd fds[2];
        {
            std::lock_guard lock(mutex_);
            if (!out_open_ && !err_open_) break;
            fds[0] = {out_open_ && !out_held_ ? out_.get() : -1, POLLIN, 0};
            fds[1] = {err_open_ ? err_.get() : -1, POLLIN, 0};
        }
        // Held, the output is looked at again now and then.
        if (::poll(fds, 2, out_held_ ? 20 : -1) < 0) {
            if (errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            out_open_ = err_open_ = false;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            if (n <= 0)
                (i == 0 ? out_open_ : err_open_) = false;
            else
                (i == 0 ? out_text_ : err_text_).append(buffer, static_cast<std::size_t>(n));
        }
        changed_.notify_all();
    }
    changed_.notify_all();
}

bool child_process::wait_for(std::string_view text, const std::string& in, const bool& open,
                             std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return in.find(text) != std::string::npos || !open; });
    return in.find(text) != std::string::npos;
}

std::string child_process::first_line(std::chrono::milliseconds limit) {
    if (!wait_for("\n", out_text_, out_open_, limit)) {
        std::lock_guard lock(mutex_);
        throw std::runtime_error("the child wrote no first line; standard error: " + err_text_);
    }
    std::lock_guard lock(mutex_);
    return out_text_.substr(0, out_text_.find('\n'));
}

bool child_process::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
    return wait_for(text, out_text_, out_open_, limit);
}

bool child_process::wait_for_error_text(std::string_view text, std::chrono::milliseconds limit) {
    return wait_for(text, err_text_, err_open_, limit);
}

bool child_process::wait_for_end(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return !out_open_ && !err_open_; });
}

std::string child_process::output() const {
    std::lock_guard lock(mutex_);
    return out_text_;
}

std::string child_process::error_text() const {
    std::lock_guard lock(mutex_);
    return err_text_;
}

void child_process::write_input(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(in_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write to the child");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void child_process::close_input() { in_.reset(); }

void child_process::send_signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

child_end child_process::finish(std::chrono::milliseconds limit) {
    close_input();
    out_held_ = false;
    child_end end;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto kill_now = [&] {
        ::kill(pid_, SIGKILL);
        end.killed = true;
    };
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_until(lock, deadline, [&] { return !out_open_ && !err_open_; }))
            kill_now();
    }
    // Its outputs closed, a child is all but gone; one that closed them and
    // lives on is looked at again until its time is up.
    int status = 0;
    for (;;) {
        const pid_t ended = ::wait4(pid_, &status, end.killed ? 0 : WNOHANG, &end.usage);
        if (ended == pid_) break;
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0) fail("wait4");
        if (std::chrono::steady_clock::now() >= deadline)
            kill_now();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pid_ = -1;
    reader_.join();
    if (peak_) end.usage.ru_maxrss = reported_peak(peak_);
    end.status = shell_status(status);
    end.out = std::move(out_text_);
    end.err = std::move(err_text_);
    return end;
}

}  // namespace orvo::test
