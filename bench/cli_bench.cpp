// orvo's peak resident size for a 64 MiB answer, beside curl writing the
// same answer to /dev/null: each a process of its own, its peak from wait4.
// Prints "name value" lines in MiB for bench/table.py.
//
// A child started from this process would be charged this process's own
// peak (exec keeps the highest resident size of the memory it leaves), so
// each measured program is started by a fresh copy of this program, which
// has little memory: "cli_bench peak PROGRAM ARGS..." prints the peak in KiB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include "answers.h"
#include "loopback_server.h"

namespace {

using namespace orvo::bench;

constexpr std::size_t kBody = 64u << 20;

struct answer_case {
    const char* name;
    std::string content_type;
    std::string body;
    std::string text;  // what orvo must print: the body decoded, as UTF-8
};

std::string from_utf8(const char* charset, const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out(utf8.size() * 2, '\0');
    const int32_t length =
        ucnv_convert(charset, "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                     static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Each byte one character, as an answer without a charset is read.
std::string latin1_as_utf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

struct spawned {
    long peak_kib = 0;
    std::string out;  // when read
};

// Runs args with standard output to /dev/null, or read back when keep_output.
spawned run(const std::vector<std::string>& args, bool keep_output) {
    int fds[2] = {-1, -1};
    if (keep_output && ::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keep_output)
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (keep_output) ::close(fds[1]);
    if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
    spawned result;
    if (keep_output) {
        char buffer[1 << 16];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) result.out.append(buffer, static_cast<std::size_t>(n));
        ::close(fds[0]);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
    result.peak_kib = usage.ru_maxrss;
    return result;
}

// The peak resident size of args in KiB, started by a fresh copy of this program.
long peak_kib(const std::string& self, std::vector<std::string> args) {
    args.insert(args.begin(), {self, "peak"});
    return std::stol(run(args, true).out);
}

void figure(const answer_case& c, const std::string& self, const std::string& orvo) {
    const loopback_server server(make_answer(c.content_type, c.body, framing::content_length));
    const std::string port = std::to_string(server.port());
    const std::vector<std::string> ours{orvo, "--host", "127.0.0.1", "--port", port, "check-state"};
    const std::vector<std::string> curl{"curl",
                                        "-sS",
                                        "--data-raw",
                                        "key=",
                                        "-o",
                                        "/dev/null",
                                        "-w",
                                        "%{size_download}",
                                        "http://127.0.0.1:" + port + "/apicheck"};
    // Both must have had the whole answer, or the figure is void.
    const bool ours_whole = run(ours, true).out == c.text;
    const bool peer_whole = run(curl, true).out == std::to_string(c.body.size());
    const long ours_kib = peak_kib(self, ours);
    const long peer_kib = peak_kib(self, curl);
    if (!ours_whole || !peer_whole) {
        std::fprintf(stderr, "%s: orvo or curl did not have the whole answer\n", c.name);
        std::printf("cli/memory_%s/ours void\ncli/memory_%s/curl void\n", c.name, c.name);
        return;
    }
    std::printf("cli/memory_%s/ours %.1f\ncli/memory_%s/curl %.1f\n", c.name,
                double(ours_kib) / 1024, c.name, double(peer_kib) / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "peak") {
        std::printf("%ld\n", run({argv + 2, argv + argc}, false).peak_kib);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: cli_bench PATH-OF-ORVO\n");
        return 2;
    }
    const std::string utf8 = cyrillic_text(kBody);
    figure({"utf8", "text/plain; charset=utf-8", utf8, utf8}, argv[0], argv[1]);
    // One byte a letter: more text for a body of the same size.
    const std::string sample = cyrillic_text(1 << 20);
    const double shrink = double(from_utf8("windows-1251", sample).size()) / double(sample.size());
    const std::string text_1251 = cyrillic_text(std::size_t(double(kBody) / shrink));
    figure({"windows1251", "text/plain; charset=windows-1251", from_utf8("windows-1251", text_1251),
            text_1251},
           argv[0], argv[1]);
    figure({"no_charset", "text/plain", utf8, latin1_as_utf8(utf8)}, argv[0], argv[1]);
    return 0;
}
