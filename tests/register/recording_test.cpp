// --record-from end to end, as three stand-ins on 127.0.0.1: the first in
// a real register's place, with its windows-1251 and chunked answers; the
// second recording it; a third serving the recording. And what a recording
// never does: forward a sale, save a refusal, leave its folder, let a
// silent register pile up forwards.
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "closed_port.h"
#include "fake_register.h"
#include "recording/recorder.h"
#include "scratch_folder.h"
#include "special_files.h"
#include "standin_fixture.h"
#include "test_sockets.h"
#include "text/ascii.h"

namespace {

using namespace orvo::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kKeyField = "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87";
// The recorder's own key: only a sale, which it answers itself, needs it.
const std::string kRecorderKey = "recorder-own-key";

// An answer as the client takes it off the wire: a chunked body joined,
// nothing decoded.
struct seen_answer {
    int status = -1;
    std::string content_type = "(none)";
    std::string body;

    bool operator==(const seen_answer&) const = default;
};

void PrintTo(const seen_answer& a, std::ostream* out) {
    *out << a.status << " [" << a.content_type << "] " << ::testing::PrintToString(a.body);
}

seen_answer ask(std::uint16_t port, const std::string& path, const orvo::text& key = kKey) {
    seen_answer seen;
    orvo::observer watch;
    watch.head_received = [&](const orvo::answer_head& head) {
        seen.status = head.status;
        seen.content_type = "(none)";
        for (const orvo::header_field& h : head.headers)
            if (orvo::detail::iequals_ascii(h.name, "Content-Type")) seen.content_type = h.value;
    };
    watch.body_received = [&](std::string_view body) { seen.body = body; };
    const std::string digits = std::to_string(port);
    try {
        orvo::post_request(orvo::base_url(u"127.0.0.1", {digits.begin(), digits.end()}) +
                               orvo::text(path.begin() + 1, path.end()),
                           {u"key=" + key}, {}, watch);
    } catch (const orvo::error&) {  // a refusal the client cannot explain: its bytes are seen
    }
    return seen;
}

std::string url_of(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

class standin_recording_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = std::make_unique<scratch_folder>();
        fs::create_directory(data());
        origin_ = std::make_unique<standin_process>(
            std::vector<std::string>{"--port", "0", "--key", kKeyArg, "--quiet"});
        origin_port_ = origin_->port();
        recorder_ = std::make_unique<standin_process>(
            std::vector<std::string>{"--port", "0", "--key", kRecorderKey, "--record-from",
                                     url_of(origin_port_), "--data", data().string()});
        recorder_port_ = recorder_->port();
    }
    static void TearDownTestSuite() {
        recorder_.reset();
        origin_.reset();
        root_.reset();
    }
    // The register's answers in a charset of their own and in chunks.
    void SetUp() override {
        set_faults(origin_port_,
                   {"dump/table/items=charset:windows-1251", "dump/table/catalog=chunked:7"});
    }

    static fs::path data() { return root_->path() / "data"; }

    static inline std::unique_ptr<scratch_folder> root_;
    static inline std::unique_ptr<standin_process> origin_;
    static inline std::unique_ptr<standin_process> recorder_;
    static inline std::uint16_t origin_port_ = 0;
    static inline std::uint16_t recorder_port_ = 0;
};

TEST_F(standin_recording_test, a_recording_replays_byte_for_byte) {
    const std::string items =
        raw_exchange(origin_port_, form_post("/dump/table/items", kKeyField)).bytes;
    ASSERT_EQ(header_value(items, "Content-Type"), "application/json; charset=windows-1251");
    ASSERT_EQ(body_of(items).find("Чай"), std::string::npos) << "no windows-1251 to record";
    const std::string catalog =
        raw_exchange(origin_port_, form_post("/dump/table/catalog", kKeyField)).bytes;
    ASSERT_EQ(header_value(catalog, "Transfer-Encoding"), "chunked");

    const std::vector<std::string> paths = {
        "/dump/table/items",  "/dump/table/catalog",        "/apicheck",
        "/dump/table/shifts", "/dump/table/shifts/2/sales", "/dump/transaction/1",
    };
    std::map<std::string, seen_answer> register_answers;
    for (const std::string& path : paths) register_answers[path] = ask(origin_port_, path);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ask(recorder_port_, path), register_answers[path]);  // the caller's answer
    }

    standin_process replay({"--port", "0", "--key", kKeyArg, "-q", "--data", data().string()});
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const seen_answer& expected = register_answers[path];
        const std::string raw = raw_exchange(replay.port(), form_post(path, kKeyField)).bytes;
        EXPECT_EQ(status_of(raw), expected.status);
        EXPECT_EQ(header_value(raw, "Content-Type"), expected.content_type);
        EXPECT_EQ(body_of(raw), expected.body);
        EXPECT_EQ(header_value(raw, "Content-Length"), std::to_string(expected.body.size()));
    }
    const std::string passed_on =
        raw_exchange(recorder_port_, form_post("/dump/table/catalog", kKeyField)).bytes;
    EXPECT_EQ(header_value(passed_on, "Transfer-Encoding"), "(none)");
    EXPECT_EQ(header_value(passed_on, "Content-Length"),
              std::to_string(register_answers["/dump/table/catalog"].body.size()));
    for (const auto& entry : fs::recursive_directory_iterator(data())) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path());
        const std::string saved = file_bytes(entry.path());
        EXPECT_EQ(saved.find(kKeyArg), std::string::npos);
        EXPECT_EQ(saved.find("k3y"), std::string::npos);
    }
}

TEST_F(standin_recording_test, a_sale_never_reaches_the_register) {
    const orvo::text own_key(kRecorderKey.begin(), kRecorderKey.end());
    const std::string port = std::to_string(recorder_port_);
    const orvo::text sold = orvo::sale(u"127.0.0.1", orvo::text(port.begin(), port.end()), u"100",
                                       u"150", own_key, u"Чек", 32);
    EXPECT_NE(sold.find(u"\"change\":50"), orvo::text::npos) << "answered from its own state";
    // The register's key is no use for it: the stand-in checks its own.
    const std::string with_register_key =
        raw_exchange(recorder_port_, form_post("/api/", "sale=1&cash=1&" + kKeyField)).bytes;
    EXPECT_EQ(body_of(with_register_key), "-1");

    EXPECT_EQ(body_of(get(origin_port_, "/_requests")).find("\"path\":\"/api/\""),
              std::string::npos);
    EXPECT_FALSE(fs::exists(data() / "api"));
    EXPECT_TRUE(recorder_->wait_for_output(", key matched [not forwarded: a sale]\n  | Чек\n"));
    EXPECT_TRUE(recorder_->wait_for_output(", code -1, key wrong [not forwarded: a sale]\n"));
    const std::string listed = body_of(get(recorder_port_, "/_requests"));
    EXPECT_NE(listed.find(R"("key":"matched","duration":)"), std::string::npos) << listed;
    EXPECT_NE(listed.find(R"(,"recording":"not forwarded: a sale"})"), std::string::npos) << listed;
}

TEST_F(standin_recording_test, a_refusal_passes_through_and_is_not_saved) {
    ASSERT_EQ(ask(recorder_port_, "/dump/table/cashiers").status, 200);
    const fs::path file = data() / "dump/table/cashiers.answer";
    const std::string kept = file_bytes(file);
    ASSERT_FALSE(kept.empty());
    const struct {
        const char* name;
        std::vector<std::string> rules;
        orvo::text key;
        int status;
    } cases[] = {
        {"a wrong key, which the register checks", {}, u"wrong", 400},
        {"a refusal", {"dump/table/cashiers=refuse:-6"}, kKey, 400},
        {"a code the client cannot read", {"dump/table/cashiers=refuse:abc"}, kKey, 400},
        {"another status", {"dump/table/cashiers=status:503"}, kKey, 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_faults(origin_port_, c.rules);
        const seen_answer refused = ask(origin_port_, "/dump/table/cashiers", c.key);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(ask(recorder_port_, "/dump/table/cashiers", c.key), refused);
        EXPECT_EQ(file_bytes(file), kept);
    }
    set_faults(origin_port_, {"dump/table/taxes=refuse:-6"});
    EXPECT_EQ(ask(recorder_port_, "/dump/table/taxes").body, "-6");
    EXPECT_FALSE(fs::exists(data() / "dump/table/taxes.answer"));
    EXPECT_TRUE(recorder_->wait_for_output(", code -6, key forwarded [forwarded, not saved]\n"));
}

// The recorder checks no key itself: the register's key goes on and is taken
// there, the recorder's own is refused there.
TEST_F(standin_recording_test, the_key_goes_on_as_given) {
    EXPECT_EQ(ask(recorder_port_, "/dump/transaction/2").status, 200);
    const orvo::text own_key(kRecorderKey.begin(), kRecorderKey.end());
    EXPECT_EQ(ask(recorder_port_, "/dump/transaction/2", own_key).body, "-1");
    EXPECT_TRUE(recorder_->wait_for_output("POST /dump/transaction/2 200 "));
    EXPECT_TRUE(recorder_->wait_for_output(", key forwarded [forwarded, saved]\n"));
}

// The register gets the bytes the console would send with the caller's
// fields, in their order; a field the console cannot send is refused here.
TEST(standin_recording_wire_test, the_register_gets_the_consoles_exact_request) {
    fake_register kkm;
    kkm.answer(http_answer("HTTP/1.1 200 OK", "[]", "application/json"));
    const std::string kkm_port = std::to_string(kkm.port());
    const orvo::text address =
        orvo::base_url(u"127.0.0.1", orvo::text(kkm_port.begin(), kkm_port.end())) +
        u"dump/table/items";
    orvo::post_request(address, {u"b=Ключ x+&", u"key=k3y", u"a="});
    const scratch_folder data;
    standin_process p(
        {"--port", "0", "-q", "--record-from", url_of(kkm.port()), "--data", data.path().string()});
    const std::string through =
        raw_exchange(p.port(), form_post("/dump/table/items?x=1",
                                         "b=%D0%9A%D0%BB%D1%8E%D1%87+x%2B%26&key=k3y&a="))
            .bytes;
    EXPECT_EQ(status_of(through), 200);
    ASSERT_TRUE(kkm.wait_for_requests(2, 10s));
    EXPECT_EQ(kkm.requests()[1], kkm.requests()[0]);

    const std::string not_utf8 =
        raw_exchange(p.port(), form_post("/dump/table/items", "key=%FF")).bytes;
    EXPECT_EQ(body_of(not_utf8), "-7");
    EXPECT_FALSE(kkm.wait_for_requests(3, 300ms));
}

TEST(standin_recording_failure_test, an_unreachable_register_gets_a_502_naming_the_failure) {
    const scratch_folder data;
    const std::string url = url_of(closed_port());
    standin_process p({"--port", "0", "--record-from", url, "--data", data.path().string()});
    const std::string raw = raw_exchange(p.port(), form_post("/dump/table/items", "key=k")).bytes;
    EXPECT_EQ(status_of(raw), 502);
    EXPECT_EQ(header_value(raw, "Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(body_of(raw), "Forwarding to " + url +
                                "dump/table/items failed: Socket Error # 10061\r\n"
                                "Connection refused.\n");
    EXPECT_TRUE(fs::is_empty(data.path()));
    EXPECT_TRUE(p.wait_for_output(" 502 ")) << "the status of the line";
    EXPECT_TRUE(
        p.wait_for_output("[forwarding failed: Socket Error # 10061 Connection refused.]\n"));
}

TEST(standin_recording_failure_test, a_save_that_would_leave_the_folder_is_not_made) {
    const scratch_folder root;
    fs::create_directory(root / "data");
    fs::create_directory(root / "outside");
    make_link(root / "outside", root / "data/dump");
    standin_process origin({"--port", "0", "-q"});
    standin_process p({"--port", "0", "--record-from", url_of(origin.port()), "--data",
                       (root / "data").string()});
    const seen_answer got = ask(p.port(), "/dump/table/items", u"");
    EXPECT_EQ(got, ask(origin.port(), "/dump/table/items", u""));  // the caller still has it
    EXPECT_TRUE(fs::is_empty(root / "outside"));
    EXPECT_TRUE(
        p.wait_for_output("[forwarded, not saved: 'dump/table/items.answer': 'dump' is a "
                          "link, which saving does not follow]\n"));
}

TEST(standin_recording_failure_test, usage_errors_name_what_is_wrong) {
    const scratch_folder data;
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--record-from", "http://127.0.0.1:8080/"}, "--record-from requires --data"},
        {{"--record-from", "http://127.0.0.1/", "--data", data.path().string()},
         "--record-from: 'http://127.0.0.1/' is not http://HOST:PORT/"},
        {{"--record-from", "http://127.0.0.1:8080/", "--data", "/nonexistent/data"},
         "/nonexistent/data"},
    };
    for (const auto& c : cases) expect_usage_error(c.args, c.named);
    const process_end help = run_standin({"--help"});
    EXPECT_NE(help.out.find("--record-from URL"), std::string::npos) << help.out;
}

// Connections that reach listener within the time, at most count.
std::vector<net::socket_handle> accepted(const net::socket_handle& listener, std::size_t count,
                                         std::chrono::milliseconds within) {
    std::vector<net::socket_handle> out;
    const auto end = std::chrono::steady_clock::now() + within;
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{listener.get(), POLLIN, 0};
        if (net::poll_sockets(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        if (net::socket_handle s = net::accept_one(listener); s.get() != net::kNoSocket)
            out.push_back(std::move(s));
    }
    return out;
}

// Answers a forward's connection and waits for the client to close it, so
// that the request's unread bytes cannot reset it.
void answer_and_close(const net::socket_handle& s) {
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    net::send_some(s.get(), answer.data(), answer.size());
    net::shutdown_sending(s.get());
    char buffer[4096];
    while (net::receive_some(s.get(), buffer, sizeof buffer) > 0) {
    }
}

TEST(standin_recording_limit_test, at_most_four_forwards_run_at_once) {
    ASSERT_EQ(orvo::standin::kMaxForwards, 4u);
    const net::socket_handle listener = net::tcp_socket();
    const std::uint16_t port = net::bind_loopback(listener, 0);
    net::listen_on(listener, 64);
    net::set_nonblocking(listener);
    const scratch_folder data;
    standin_process p(
        {"--port", "0", "-q", "--record-from", url_of(port), "--data", data.path().string()});
    const std::uint16_t recorder_port = p.port();
    std::vector<std::future<raw_answer>> callers;
    for (std::size_t i = 0; i < orvo::standin::kMaxForwards + 1; ++i)
        callers.push_back(std::async(std::launch::async, [recorder_port] {
            return raw_exchange(recorder_port, form_post("/apicheck", "key=k"), 20s);
        }));

    std::vector<net::socket_handle> held = accepted(listener, orvo::standin::kMaxForwards, 10s);
    ASSERT_EQ(held.size(), orvo::standin::kMaxForwards);
    EXPECT_TRUE(accepted(listener, 1, 500ms).empty()) << "a fifth forward ran at once";
    answer_and_close(held.front());
    std::vector<net::socket_handle> next = accepted(listener, 1, 10s);
    ASSERT_EQ(next.size(), 1u) << "the fifth did not follow when one ended";
    for (std::size_t i = 1; i < held.size(); ++i) answer_and_close(held[i]);
    answer_and_close(next.front());
    for (auto& caller : callers) {
        const raw_answer a = caller.get();
        EXPECT_EQ(status_of(a.bytes), 200);
        EXPECT_EQ(body_of(a.bytes), "{}");
    }
}

}  // namespace
