// child_launcher FD PROGRAM [ARG...]: runs PROGRAM as its own child, with
// this environment and these standard streams, and writes the child's peak
// resident size (ru_maxrss, KiB) to descriptor FD once it has ended.
//
// Why: a process exec'd straight from a large one starts with that one's
// peak, which Linux carries across exec, whether it was spawned or forked.
// A child forked from this small launcher starts with a fresh peak of its
// own. Catchable signals go on to the child; the launcher ends as the
// child did (the same exit status, or the same signal), and when the
// launcher is killed, the child is killed with it.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kCannotRun = 127;
constexpr int kForwarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

// The signal handler reaches nothing else.
volatile sig_atomic_t child_pid = 0;

void forward(int signal) {
    if (child_pid > 0) ::kill(child_pid, signal);
}

sigset_t forwarded_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kForwarded) sigaddset(&set, s);
    return set;
}

[[noreturn]] void run_child(const pid_t launcher, char** argv) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != launcher) _exit(kCannotRun);
    for (const int s : kForwarded) ::signal(s, SIG_DFL);
    const sigset_t set = forwarded_set();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::execv(argv[0], argv);
    std::fprintf(stderr, "child_launcher: %s: %s\n", argv[0], std::strerror(errno));
    _exit(kCannotRun);
}

// Ends as the child ended, so the status reads the same to whoever waits.
[[noreturn]] void end_as(int status) {
    if (WIFEXITED(status)) std::exit(WEXITSTATUS(status));
    const int signal = WTERMSIG(status);
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: child_launcher FD PROGRAM [ARG...]\n");
        return kCannotRun;
    }
    const int report = std::atoi(argv[1]);
    ::fcntl(report, F_SETFD, FD_CLOEXEC);

    // Blocked until the child's pid is known, so that none is lost.
    const sigset_t set = forwarded_set();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    for (const int s : kForwarded) {
        struct sigaction action {};
        action.sa_handler = forward;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
    const pid_t launcher = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("child_launcher: fork");
        return kCannotRun;
    }
    if (pid == 0) run_child(launcher, argv + 2);
    child_pid = pid;
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            std::perror("child_launcher: wait4");
            return kCannotRun;
        }
    const std::string peak = std::to_string(usage.ru_maxrss) + "\n";
    if (::write(report, peak.data(), peak.size()) < 0) std::perror("child_launcher: report");
    ::close(report);
    end_as(status);
}
