// POSIX: posix_spawn with pipes, a pseudo-terminal or /dev/full for the outputs.
#include "../program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace orvo::test {
namespace {

// Takes the reason from errno, so it must be called before another call can change it.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

struct pipe_pair {
    int read = -1;
    int write = -1;
};

// Close-on-exec keeps these descriptors out of the program, which gets only the copies that dup2
// makes. Otherwise it would hold the writing end of its own standard input and wait for an end
// that cannot come.
pipe_pair make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
    return {fds[0], fds[1]};
}

// A terminal for standard output: the controller to read, the terminal to give.
pipe_pair make_terminal() {
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // A pseudo-terminal's other end can be opened only once it is granted and unlocked.
    if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0)
        fail("posix_openpt");
    const int terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) fail("open pts");
    termios mode{};
    ::tcgetattr(terminal, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminal, TCSANOW, &mode);
    return {controller, terminal};
}

// Setting -1 makes a second call harmless and tells finish() that this stream is done.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The two ends for one of the program's outputs: the one to read (or -1)
// and the one to give.
pipe_pair make_sink(sink kind) {
    switch (kind) {
    case sink::pipe: return make_pipe();
    case sink::terminal: return make_terminal();
    case sink::closed_pipe: {
        pipe_pair p = make_pipe();
        // Closed before the program starts, so even its first write finds no reader.
        close_fd(p.read);
        return p;
    }
    case sink::full_disk: {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0) fail("open /dev/full");
        return {-1, full};
    }
    }
    throw std::logic_error("unknown sink");
}

// Reads what is there; false at the end (a terminal's end reads as EIO).
bool read_some(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is not the end: the caller comes round again.
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// The pointers reach into strings, which must outlive them unchanged. The null ends the list, as
// exec expects; an empty environment gives the null alone, so the program inherits no variables.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::filesystem::path native_path(std::string_view bytes) { return std::string(bytes); }

const char* unavailable(sink) { return nullptr; }

std::string full_disk_reason() { return "No space left on device"; }

struct program::state {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    std::string err_text;
};

program::program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 sinks to)
    : state_(std::make_unique<state>()) {
    // A program that ends without reading its input must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    pipe_pair in = make_pipe();
    pipe_pair out = make_sink(to.out);
    pipe_pair err = make_sink(to.err);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    // The program starts as from a shell: signals at their defaults, none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    // An ignored signal stays ignored across exec, so without this the program would inherit the
    // SIG_IGN set above and get EPIPE instead of ending at a closed pipe.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv{ORVO_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    const int spawned = ::posix_spawn(&state_->pid, ORVO_PROGRAM, &actions, &attributes,
                                      c_strings(argv).data(), c_strings(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in.read);
    ::close(out.write);
    ::close(err.write);
    // The program's ends were closed in this process first: while a copy of a writing end stays
    // open, its reader does not see the end.
    state_->in = in.write;
    state_->out = out.read;
    state_->err = err.read;
    if (spawned != 0) {
        // posix_spawn returns its error and need not set errno, which fail() reads.
        errno = spawned;
        fail("posix_spawn");
    }
}

program::~program() {
    // Still set when finish() did not run to its end, as after a failed wait. The check also keeps
    // -1 from kill, where it means every process that may be signalled.
    if (state_->pid > 0) {
        ::kill(state_->pid, SIGKILL);
        ::waitpid(state_->pid, nullptr, 0);
    }
    close_fd(state_->in);
    close_fd(state_->out);
    close_fd(state_->err);
}

void program::wait_for_error_text(std::string_view text) {
    // Searches everything read so far, as the text may come split over two reads.
    while (state_->err_text.find(text) == std::string::npos)
        if (!read_some(state_->err, state_->err_text))
            throw std::runtime_error("the program ended before writing " + std::string(text) +
                                     "; it wrote: " + state_->err_text);
}

void program::write_input(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(state_->in, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void program::interrupt() const { ::kill(state_->pid, SIGINT); }

program_result program::finish(std::string_view input) {
    program_result result;
    result.err = std::move(state_->err_text);
    int& in = state_->in;
    int& out = state_->out;
    int& err = state_->err;
    // poll() passes over a descriptor of -1, so closed streams drop out by themselves. Both
    // outputs are watched together, as reading one to its end first would stall a program that
    // fills the other's pipe.
    while (in >= 0 || out >= 0 || err >= 0) {
        pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        // Any event counts, POLLERR with no reader left included. With empty input the stream
        // closes at once, and the program reads end of input.
        if (fds[0].revents != 0) {
            const ssize_t n = input.empty() ? 0 : ::write(in, input.data(), input.size());
            if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
            if (input.empty() || n < 0) close_fd(in);  // a program that reads no input ends it too
        }
        if (fds[1].revents != 0 && !read_some(out, result.out)) close_fd(out);
        if (fds[2].revents != 0 && !read_some(err, result.err)) close_fd(err);
    }
    int status = 0;
    while (::waitpid(state_->pid, &status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    // The process is reaped and its number may be given to another, which the destructor must not
    // kill.
    state_->pid = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace orvo::test
