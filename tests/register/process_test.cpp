// The program as a script meets it: its first line, its exit statuses, the
// key's sources, the lines per exchange, the journal, a stop, and curl.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <orvo/common/input_file.h>
#include <orvo/orvo.h>

#include "scratch_folder.h"
#include "standin_fixture.h"
#include "test_sockets.h"

namespace {

using namespace orvo::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The key tests tell an accepted key from a refused one by comparing the client's answer with this
// text.
const orvo::text kWrongKey = u"Неверный web-api ключ, настроить новый ключ на ККМ";

std::string scratch_file(const std::string& name) {
    static const scratch_folder folder;
    return (folder / name).string();
}

TEST(standin_process_test, first_line_names_the_address) {
    standin_process v4({"--port", "0"});
    EXPECT_TRUE(std::regex_match(v4.first_line(),
                                 std::regex(R"(Listening on http://127\.0\.0\.1:[1-9][0-9]*/)")))
        << v4.first_line();
    if (!net::has_ipv6_loopback()) GTEST_SKIP() << "no IPv6 loopback here";
    for (const char* address : {"::1", "[::1]"}) {
        SCOPED_TRACE(address);
        standin_process v6({"--listen", address, "--port", "0"});
        const std::string line = v6.first_line();
        EXPECT_TRUE(
            std::regex_match(line, std::regex(R"(Listening on http://\[::1\]:[1-9][0-9]*/)")))
            << line;
        EXPECT_EQ(
            status_of(raw_exchange(v6.port(), form_post("/apicheck", "key="), 10s, "::1").bytes),
            200);
    }
}

// Each way a user stops it: SIGTERM and SIGINT, or Ctrl-C and Ctrl-Break.
class standin_stopped_test : public ::testing::TestWithParam<stop_way> {};

TEST_P(standin_stopped_test, ends_with_zero) {
    if (GetParam().lost_under_wine && under_wine()) GTEST_SKIP() << GetParam().lost_under_wine;
    standin_process p({"--port", "0"});
    orvo::check_state(u"127.0.0.1", p.port_text(), u"");
    p.stop(GetParam());
    const process_end end = p.finish();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.out.ends_with("\nStopped after 1 exchange\n")) << end.out;
    EXPECT_EQ(end.err, "");
}

INSTANTIATE_TEST_SUITE_P(ways, standin_stopped_test, ::testing::ValuesIn(stop_ways()),
                         [](const auto& way) { return test_name(way.param.name); });

// An answer under way when the signal comes still goes out whole.
TEST(standin_process_test, finishes_an_exchange_in_flight) {
    standin_process p({"--port", "0", "--fault", "apicheck=drip:200"});
    const net::socket_handle client = net::tcp_socket();
    net::connect_loopback(client, p.port());
    const std::string request = form_post("/apicheck", "key=");
    ASSERT_EQ(net::send_some(client.get(), request.data(), request.size()),
              static_cast<std::ptrdiff_t>(request.size()));
    std::string answer(1, '\0');
    ASSERT_EQ(net::receive_some(client.get(), answer.data(), 1), 1);  // under way
    p.stop();
    char buffer[4096];
    for (std::ptrdiff_t n; (n = net::receive_some(client.get(), buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(status_of(answer), 200);
    EXPECT_NE(body_of(answer).find("ККМ готова"), std::string::npos) << answer;
    EXPECT_EQ(p.finish().status, 0);
}

TEST(standin_process_test, a_stuck_exchange_does_not_hold_the_stop) {
    standin_process p({"--port", "0", "--fault", "*=silent"});
    net::socket_handle client = net::tcp_socket();
    net::connect_loopback(client, p.port());
    const std::string request = form_post("/apicheck", "key=");
    net::send_some(client.get(), request.data(), request.size());
    p.stop();
    const process_end end = p.finish(5s);  // killed after 5 s: status 137
    client.reset();
    EXPECT_EQ(end.status, 0);
}

TEST(standin_process_test, exits_with_two_when_it_cannot_listen) {
    net::socket_handle taken = net::tcp_socket();
    const std::string port = std::to_string(net::bind_loopback(taken, 0));
    net::listen_on(taken, 1);
    const process_end end = run_standin({"--port", port});
    taken.reset();
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err, "orvo-register: cannot listen on 127.0.0.1:" + port +
                           ": Address already in use (--port 0 takes a free port)\n");
}

TEST(standin_process_test, usage_errors_name_what_is_wrong) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--port", "65536"}, "'65536'"},
        {{"--port", "80a"}, "'80a'"},
        {{"--listen", "localhost"}, "'localhost'"},
        {{"--listen", "[::1"}, "'[::1'"},
        {{"--listen", "[127.0.0.1]"}, "'[127.0.0.1]'"},
        {{"--listen", "[]"}, "'[]'"},
        {{"--fault", "apicheck=refuse:-6", "--fault", "apicheck=boom"}, "'apicheck=boom'"},
        {{"--fault", "api/=refuse:-2,times=0"}, "'api/=refuse:-2,times=0'"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--key", "a", "--key-file", "f"}, "--key"},
        {{"--key-file", "/nonexistent/key"}, "/nonexistent/key"},
        {{"--data", "/nonexistent/data"}, "/nonexistent/data"},
        {{"--journal", "/nonexistent/dir/journal"}, "/nonexistent/dir/journal"},
        {{"stray"}, "stray"},
    };
    for (const auto& c : cases) expect_usage_error(c.args, c.named);
}

TEST(standin_process_test, help_and_version) {
    const process_end help = run_standin({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--listen", "--port", "--key", "--key-file", "--data", "--journal",
                               "--fault", "--idle-timeout", "--quiet", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const process_end version = run_standin({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "orvo-register " ORVO_VERSION "\n");
}

TEST(standin_process_test, takes_the_key_from_its_sources) {
    const std::string key_file = scratch_file("key");
    std::ofstream(key_file) << "from-file\r\nsecond line\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        orvo::text key;
    } cases[] = {
        {"none: empty", {}, {}, u""},
        {"--key", {"--key", "from-option"}, {"ORVO_KEY=from-env"}, u"from-option"},
        {"--key-file, its first line",
         {"--key-file", key_file},
         {"ORVO_KEY=from-env"},
         u"from-file"},
        {"ORVO_KEY", {}, {"ORVO_KEY=from-env"}, u"from-env"},
        {"--key= is empty", {"--key="}, {"ORVO_KEY=from-env"}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--port", "0", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        standin_process p(args, c.environment);
        EXPECT_NE(orvo::check_state(u"127.0.0.1", p.port_text(), c.key), kWrongKey);
        EXPECT_EQ(orvo::check_state(u"127.0.0.1", p.port_text(), c.key + u"x"), kWrongKey);
    }
    fs::remove(key_file);
}

// The same reader as orvo's: the first line up to LF, CR LF or CR, at most
// 64 KiB; a file that cannot be read is named with the system's reason.
TEST(standin_process_test, reads_the_key_files_first_line_of_at_most_64_kib) {
    ASSERT_EQ(orvo::common::kKeyLineLimit, 65536u);
    const std::string key_file = scratch_file("long-key");
    const std::string longest(orvo::common::kKeyLineLimit, 'k');
    const struct {
        const char* name;
        std::string content;
        std::string key;
    } taken[] = {
        {"ends at CR", "first\rsecond", "first"},
        {"ends at LF", "first\nsecond", "first"},
        {"no line break", "only", "only"},
        {"64 KiB exactly", longest + "\nmore", longest},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.name);
        std::ofstream(key_file, std::ios::binary) << c.content;
        standin_process p({"--port", "0", "-q", "--key-file", key_file});
        const orvo::text key(c.key.begin(), c.key.end());
        EXPECT_NE(orvo::check_state(u"127.0.0.1", p.port_text(), key), kWrongKey);
        EXPECT_EQ(orvo::check_state(u"127.0.0.1", p.port_text(), key.substr(1)), kWrongKey);
    }

    std::ofstream(key_file, std::ios::binary) << longest << "k\n";
    const std::string directory = fs::temp_directory_path().string();
    const struct {
        std::string path;
        std::string message;
    } refused[] = {
        {key_file, "--key-file: the first line of '" + key_file + "' is longer than 64 KiB"},
        {"/nonexistent/key",
         "--key-file: cannot read '/nonexistent/key': No such file or directory"},
        {directory, "--key-file: cannot read '" + directory + "': Is a directory"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        const process_end end = run_standin({"--port", "0", "--key-file", c.path});
        EXPECT_EQ(end.status, 64);
        EXPECT_EQ(end.err,
                  "orvo-register: " + c.message + "\nTry 'orvo-register --help' for more.\n");
    }
    fs::remove(key_file);
}

TEST(standin_process_test, writes_a_line_per_exchange_and_the_receipt) {
    standin_process p({"--port", "0", "--key", "secret-key"});
    orvo::check_state(u"127.0.0.1", p.port_text(), u"secret-key");
    orvo::sale(u"127.0.0.1", p.port_text(), u"100", u"100", u"secret-key",
               u"Строка 1\r\nСтрока\x1b[2J 2", 32);
    orvo::check_state(u"127.0.0.1", p.port_text(), u"wrong");
    p.stop();
    const process_end end = p.finish();
    const std::string start = R"(\d\d:\d\d:\d\d\.\d{3} 127\.0\.0\.1:\d+ )";
    const std::string took = R"( \d+ bytes in \d+\.\d{3} s, )";
    const std::regex expected(
        R"(Listening on http://127\.0\.0\.1:\d+/\n)" + start + "POST /apicheck 200" + took +
        "key matched\n" + start + "POST /api/ 200" + took + "key matched\n" +
        "  \\| Строка 1\n  \\| Строка\\?\\[2J 2\n" + start + "POST /apicheck 400" + took +
        "code -1, key wrong\n" + "Stopped after 3 exchanges\n");
    EXPECT_TRUE(std::regex_match(end.out, expected)) << end.out;
    EXPECT_EQ(end.out.find("secret-key"), std::string::npos);
}

// A script that reads the first line for the port and no more: the pipe
// fills, every exchange is still answered, and once the output is read
// again a line tells how many lines were dropped meanwhile.
TEST(standin_process_test, answers_on_while_nobody_reads_its_output) {
    standin_process p({"--port", "0"});
    p.port();
    p.hold_output(true);
    constexpr int kExchanges = 4000;  // lines far past the pipe and the queue
    for (int i = 0; i < kExchanges; ++i)
        ASSERT_EQ(status_of(raw_exchange(p.port(), form_post("/apicheck", "key=")).bytes), 200)
            << "exchange " << i;
    p.hold_output(false);
    int later = 0;  // until one finds room again, after the count of those dropped
    do {
        raw_exchange(p.port(), form_post("/apicheck", "key="));
        ++later;
    } while (!p.wait_for_output(" lines: standard output was not read\n", 10ms) && later < 1000);
    p.stop();
    const process_end end = p.finish();
    EXPECT_EQ(end.status, 0);

    const std::smatch dropped = [&] {
        std::smatch m;
        std::regex_search(end.out, m,
                          std::regex(R"(\nDropped (\d+) lines: standard output was not read\n)"));
        return m;
    }();
    ASSERT_FALSE(dropped.empty()) << end.out.substr(end.out.size() - 500);
    std::size_t lines = 0;
    for (std::size_t at = end.out.find(" POST /apicheck "); at != std::string::npos;
         at = end.out.find(" POST /apicheck ", at + 1))
        ++lines;
    EXPECT_EQ(lines + std::stoul(dropped[1]), kExchanges + std::size_t(later));
    EXPECT_TRUE(
        end.out.ends_with("\nStopped after " + std::to_string(kExchanges + later) + " exchanges\n"))
        << end.out.substr(end.out.size() - 200);
}

TEST(standin_process_test, quiet_writes_only_the_first_and_last_lines) {
    standin_process p({"--port", "0", "-q"});
    orvo::sale(u"127.0.0.1", p.port_text(), u"1", u"1", u"", u"text", 32);
    p.stop();
    const process_end end = p.finish();
    EXPECT_TRUE(
        std::regex_match(end.out, std::regex(R"(Listening on \S+\nStopped after 1 exchange\n)")))
        << end.out;
}

TEST(standin_process_test, journals_every_exchange_with_the_key_masked) {
    const std::string journal = scratch_file("journal");
    fs::remove(journal);
    standin_process p({"--port", "0", "-q", "--key", "secret-key", "--journal", journal, "--fault",
                       "dump/table/items=refuse:-6"});
    orvo::sale(u"127.0.0.1", p.port_text(), u"100", u"150", u"secret-key", u"Чек\r\n\"1\"", 32);
    orvo::get_items(u"127.0.0.1", p.port_text(), u"wrong secret");
    raw_exchange(p.port(), "nonsense\r\n\r\n");
    p.stop();
    EXPECT_EQ(p.finish().status, 0);

    std::vector<std::string> lines;
    {
        std::ifstream in(journal);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    fs::remove(journal);
    ASSERT_EQ(lines.size(), 3u);
    const std::string time =
        R"("time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","peer":"127\.0\.0\.1:\d+",)";
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex(
            "\\{" + time +
            R"("method":"POST","path":"/api/","fields":\[\["sale","100"\],\["cash","150"\],)"
            R"(\["print","Чек\\r\\n\\"1\\""\],\["key","\*\*\*"\]\],"status":200,"bytes":\d+,"fault":null,)"
            R"("code":null,"key":"matched","duration":\d+\.\d{3}\})")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(
        lines[1],
        std::regex("\\{" + time +
                   R"("method":"POST","path":"/dump/table/items","fields":\[\["key","\*\*\*"\]\],)"
                   R"("status":400,"bytes":\d+,"fault":"dump/table/items=refuse:-6",)"
                   R"("code":"-6","key":"wrong","duration":\d+\.\d{3}\})")))
        << lines[1];
    EXPECT_TRUE(std::regex_match(
        lines[2],
        std::regex("\\{" + time +
                   R"("method":"","path":"","fields":\[\],"status":400,"bytes":\d+,"fault":null,)"
                   R"("code":"-7","key":"missing","duration":\d+\.\d{3}\})")))
        << lines[2];
    for (const std::string& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos);
}

std::string run_curl(const std::string& args) {
    std::string out;
    FILE* pipe = popen(("curl -sS --max-time 10 " + args).c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(standin_process_test, answers_curl) {
    // Linux's tests need curl; Windows 10 brings a curl.exe, Wine none.
    if (kOnWindows && std::system("curl --version >NUL 2>&1") != 0)
        GTEST_SKIP() << "no curl on the PATH";
    standin_process p({"--port", "0", "-q", "--key", "demo"});
    const std::string base = "http://127.0.0.1:" + std::to_string(p.port()) + "/";
    EXPECT_NE(run_curl("-d key=demo " + base + "apicheck").find("ККМ готова к работе"),
              std::string::npos);
    EXPECT_EQ(run_curl("-d key=nope " + base + "apicheck"), "-1");
    // A sale with a long print text, its fields as curl joins them.
    const std::string print(3000, 'x');
    EXPECT_NE(run_curl("-d sale=5 -d cash=7 -d print=" + print + " -d key=demo " + base + "api/")
                  .find("\"change\":2"),
              std::string::npos);
}

}  // namespace
