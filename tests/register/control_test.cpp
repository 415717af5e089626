// The control paths as a test suite uses them: what was received read back,
// the reset, the rules read and replaced; and that only this machine
// reaches them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <orvo/orvo.h>
#include <boost/asio/ip/address.hpp>

#include "dispatch/control_paths.h"
#include "records/request_list.h"
#include "scratch_folder.h"
#include "standin_fixture.h"

namespace {

using namespace orvo::test;
using namespace std::chrono_literals;

// The key as a form field for raw posts, matching kKey as the library sends it. Its "+", "&" and
// "=" are escaped, because a bare "&" would end the field and a bare "+" would be read as a blank.
const std::string kKeyField = "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87";

// Moves on by one character after a match, so overlapping matches would be counted as well; the
// parts searched for here cannot overlap themselves.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class standin_control_test : public standin_test {
protected:
    // Begins from a reset register, so sales, rules and listed requests of an earlier test do not
    // show. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        standin_test::SetUp();
        ASSERT_EQ(status_of(raw_exchange(port_, form_post("/_reset", "")).bytes), 200);
    }
    static std::string requests() { return body_of(get(port_, "/_requests")); }
};

// Five exchanges are expected, and the control requests around them, the reset in SetUp included,
// must not appear. Keys are listed as "***" with a separate verdict. That verdict does not depend
// on the rules: the items request is refused with -6 by its rule and is still marked "wrong".
TEST_F(standin_control_test, reads_back_what_was_received_oldest_first) {
    faults({"dump/table/items=refuse:-6"});
    orvo::check_state(u"127.0.0.1", port_text(), kKey);
    orvo::get_items(u"127.0.0.1", port_text(), u"wrong secret");
    // Not a readable request, so it is listed with an empty method and path, code -7 and a missing
    // key.
    raw_exchange(port_, "nonsense\r\n\r\n");
    raw_exchange(port_, form_post("/dump/table/users?x=1", kKeyField));
    get(port_, "/_faults");  // control requests are not listed
    orvo::sale(u"127.0.0.1", port_text(), u"100", u"150", kKey, u"Чек\r\n", 32);

    const std::string head =
        R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","peer":"127\.0\.0\.1:\d+",)";
    // The code is passed as it stands in the JSON, quotes included, because a missing code is a
    // bare null.
    const auto end = [](const char* code, const char* key) {
        return std::string(R"(,"code":)") + code + R"(,"key":")" + key +
               R"(","duration":\d+\.\d{3}\})";
    };
    const std::regex expected(
        "\\[" + head +
        R"("method":"POST","path":"/apicheck","fields":\[\["key","\*\*\*"\]\],"status":200,"bytes":\d+,"fault":null)" +
        end("null", "matched") + "," + head +
        R"("method":"POST","path":"/dump/table/items","fields":\[\["key","\*\*\*"\]\],"status":400,"bytes":\d+,"fault":"dump/table/items=refuse:-6")" +
        end(R"("-6")", "wrong") + "," + head +
        R"("method":"","path":"","fields":\[\],"status":400,"bytes":\d+,"fault":null)" +
        end(R"("-7")", "missing") + "," + head +
        R"("method":"POST","path":"/dump/table/users\?x=1","fields":\[\["key","\*\*\*"\]\],"status":400,"bytes":\d+,"fault":null)" +
        end(R"("-8")", "matched") + "," + head +
        R"("method":"POST","path":"/api/","fields":\[\["sale","100"\],\["cash","150"\],\["print","Чек\\r\\n"\],\["key","\*\*\*"\]\],"status":200,"bytes":\d+,"fault":null)" +
        end("null", "matched") + "\\]");
    const std::string listed = requests();
    // regex_match has to cover the whole list, so an extra or missing entry fails; the list is
    // printed to show which.
    EXPECT_TRUE(std::regex_match(listed, expected)) << listed;
}

// Compares the answers before and after the reset instead of looking into the register: the sales
// of shift 2 and the full answer of the first sale must both come back the same.
TEST_F(standin_control_test, a_reset_puts_back_the_register_and_empties_the_list) {
    const auto sale = [] {
        return orvo::sale(u"127.0.0.1", port_text(), u"700", u"700", kKey, u"", 32);
    };
    const auto open_shift_sales = [] {
        return orvo::get_shift_sales(u"127.0.0.1", port_text(), u"2", kKey);
    };
    const orvo::text start_sales = open_shift_sales();
    const orvo::text first = sale();
    sale();
    // Makes sure that the sales do show in shift 2. Without this, the equality after the reset
    // would hold even if the reset did nothing.
    ASSERT_NE(open_shift_sales(), start_sales);

    const std::string reset = raw_exchange(port_, form_post("/_reset", "")).bytes;
    EXPECT_EQ(status_of(reset), 200);
    EXPECT_EQ(requests(), "[]");
    EXPECT_EQ(open_shift_sales(), start_sales);
    EXPECT_EQ(sale(), first);  // the same transaction number again
}

// A stand-in of the test's own, for its --fault rules and its standard error.
TEST(standin_control_rules_test, a_reset_restores_the_starting_rules) {
    // Port 0 lets the system choose a free port, which p.port() then gives.
    standin_process p({"--port", "0", "-q", "--fault", "apicheck=refuse:-6", "--fault",
                       "dump/table/items=status:404"});
    EXPECT_EQ(body_of(get(p.port(), "/_faults")),
              "apicheck=refuse:-6\ndump/table/items=status:404\n");
    // Replaces the whole list: neither of the starting rules survives next to the new one.
    set_faults(p.port(), {"*=refuse:-5"});
    EXPECT_EQ(body_of(get(p.port(), "/_faults")), "*=refuse:-5\n");
    raw_exchange(p.port(), form_post("/_reset", ""));
    EXPECT_EQ(body_of(get(p.port(), "/_faults")),
              "apicheck=refuse:-6\ndump/table/items=status:404\n");
    // Shows that the restored rules are applied again, not merely listed.
    EXPECT_EQ(body_of(raw_exchange(p.port(), form_post("/apicheck", "key=")).bytes), "-6");
}

// A register slow to answer is still quick to refuse: under a delay rule its
// refusals go out at once, and each exchange tells its start, its duration,
// the refusal's code and whether the key matched.
TEST_F(standin_control_test, a_delay_holds_no_refusal_the_register_makes) {
    // The first rule falls away once the first sale has been taken.
    faults({"api/=delay:1,times=1", "*=delay:1"});
    // The first sale runs on another thread because it blocks for the length of its delay. The
    // loop below waits until the rule with times=1 has left the list, which proves that this sale
    // has arrived and is being held before the next one is sent.
    auto delayed = std::async(std::launch::async, [] {
        return orvo::sale(u"127.0.0.1", port_text(), u"5", u"5", kKey, u"", 32);
    });
    while (body_of(get(port_, "/_faults")) != "*=delay:1\n") std::this_thread::sleep_for(1ms);
    // The register is busy with the held sale, so this one is refused with -2. The rule
    // "*=delay:1" covers it as well but must not slow the refusal.
    EXPECT_EQ(orvo::sale(u"127.0.0.1", port_text(), u"5", u"5", kKey, u"", 32),
              u"Происходит регистрация, повторите запрос позже");
    EXPECT_EQ(orvo::check_state(u"127.0.0.1", port_text(), u"wrong"),
              u"Неверный web-api ключ, настроить новый ключ на ККМ");
    // A wait of zero just asks for the state: the held sale is still unfinished although two later
    // requests have their answers.
    EXPECT_NE(delayed.wait_for(0s), std::future_status::ready) << "a refusal waited out the delay";
    EXPECT_NE(delayed.get().find(u"\"result\":0"), orvo::text::npos);

    const std::string listed = requests();
    // The two refusals are listed before the sale that arrived first, so entries follow the order
    // in which exchanges end. The durations tell them apart: below one second for the refusals,
    // from one up to two seconds for the held sale.
    const std::regex held(
        R"(.*"code":"-2","key":"matched","duration":0\.\d{3}\},)"
        R"(.*"code":"-1","key":"wrong","duration":0\.\d{3}\},)"
        R"(.*"status":200,.*"code":null,"key":"matched","duration":1\.\d{3}\}\])");
    EXPECT_TRUE(std::regex_match(listed, held)) << listed;
}

// The sequence a test suite asks for: two sales refused, the third delayed,
// the fourth let through; a reset starts the counts again.
TEST(standin_control_rules_test, a_rule_with_a_count_applies_that_often_then_falls_away) {
    // Both rules cover the same path, and the earlier one is used up before the next gets its
    // turn: refuse twice, delay once, then no rule is left.
    standin_process p({"--port", "0", "-q", "--fault", "api/=refuse:-2,times=2", "--fault",
                       "api/=delay:0.3,times=1"});
    const auto sale = [&] {
        return orvo::sale(u"127.0.0.1", p.port_text(), u"5", u"5", u"", u"", 32);
    };
    // Asking for the rules does not use up a count, so the list can be read between the sales.
    const auto in_force = [&] { return body_of(get(p.port(), "/_faults")); };
    const orvo::text busy = u"Происходит регистрация, повторите запрос позже";
    // The second round repeats the first after a reset and passes only if the counts went back to
    // 2 and 1 and the request list was emptied.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(in_force(), "api/=refuse:-2,times=2\napi/=delay:0.3,times=1\n");
        EXPECT_EQ(sale(), busy);
        EXPECT_EQ(in_force(), "api/=refuse:-2,times=1\napi/=delay:0.3,times=1\n");
        EXPECT_EQ(sale(), busy);
        EXPECT_EQ(in_force(), "api/=delay:0.3,times=1\n");
        // Taken before the sale is sent, so the measured time includes the whole delay of 0.3
        // seconds.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(sale().find(u"\"result\":0"), orvo::text::npos);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        EXPECT_EQ(in_force(), "");
        EXPECT_NE(sale().find(u"\"result\":0"), orvo::text::npos);

        // The rule list shows the count that remains, but the request list quotes the rule as it
        // was given, so both refused sales read "times=2". The four sales split into two refused,
        // one delayed and one without a rule.
        const std::string listed = body_of(get(p.port(), "/_requests"));
        EXPECT_EQ(count_of(listed, R"("fault":"api/=refuse:-2,times=2")"), 2u) << listed;
        EXPECT_EQ(count_of(listed, R"("fault":"api/=delay:0.3,times=1")"), 1u) << listed;
        EXPECT_EQ(count_of(listed, R"("fault":null)"), 1u) << listed;
        raw_exchange(p.port(), form_post("/_reset", ""));
    }
}

// A rule is shadowed when an earlier one takes every request it could match. Both ways of giving
// rules are covered, at the start and through set_faults, and shadowed rules still stay in the
// list.
TEST(standin_control_rules_test, a_shadowed_rule_is_taken_with_a_warning) {
    standin_process p(
        {"--port", "0", "-q", "--fault", "*=refuse:-1", "--fault", "apicheck=refuse:-2"});
    // The "*" stands for one path segment, so the first rule covers shifts/5/sales. It does not
    // cover shifts/5/cheques, which therefore brings no warning.
    set_faults(p.port(), {"dump/table/shifts/*/sales=cut", "dump/table/shifts/5/sales=close",
                          "dump/table/shifts/5/cheques=close"});
    EXPECT_EQ(body_of(get(p.port(), "/_faults")),
              "dump/table/shifts/*/sales=cut\ndump/table/shifts/5/sales=close\n"
              "dump/table/shifts/5/cheques=close\n");
    // The program is stopped before its standard error is compared, so the text is complete and a
    // third warning would be noticed.
    p.stop();
    EXPECT_EQ(p.finish().err,
              "orvo-register: warning: fault rule 'apicheck=refuse:-2' never applies: the earlier "
              "'*=refuse:-1' takes every request it would\n"
              "orvo-register: warning: fault rule 'dump/table/shifts/5/sales=close' never "
              "applies: the earlier 'dump/table/shifts/*/sales=cut' takes every request it "
              "would\n");
}

// A body is taken whole or not at all: the second case holds a good rule next to an unknown field
// and still changes nothing. The error quotes the rule after percent-decoding. "*" counts only as
// a whole segment, so "**" and "1*" are refused, and so are a size of 0, a count of 0 and a path
// with a query.
TEST_F(standin_control_test, replacing_the_rules_takes_only_good_rule_fields) {
    faults({"apicheck=refuse:-6"});
    const struct {
        const char* body;
        const char* named;
    } cases[] = {
        {"rules=apicheck%3Dcut", "unknown field 'rules'"},
        {"rule=apicheck%3Dcut&key=x", "unknown field 'key'"},
        {"rule=apicheck%3Dexplode", "'apicheck=explode'"},
        {"rule=*%3Dsize%3A0", "'*=size:0'"},
        {"rule=dump%2Ftable%2Fshifts%2F**%2Fsales%3Dcut", "'dump/table/shifts/**/sales'"},
        {"rule=dump%2Ftable%2Fshifts%2F1*%2Fsales%3Dcut", "'dump/table/shifts/1*/sales'"},
        {"rule=apicheck%3Fx%3D1%3Drefuse%3A-2", "'apicheck?x=1' can match no request"},
        {"rule=apicheck%3Dcut%2Ctimes%3D0", "'apicheck=cut,times=0'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string answer = raw_exchange(port_, form_post("/_faults", c.body)).bytes;
        EXPECT_EQ(status_of(answer), 400);
        EXPECT_NE(body_of(answer).find(c.named), std::string::npos) << answer;
        // Checked after each case, so a refused body that replaced or cleared the rules is caught
        // at once.
        EXPECT_EQ(body_of(get(port_, "/_faults")), "apicheck=refuse:-6\n");
    }
}

// A known control path with the wrong method gets 405, and its Allow header names the methods that
// do work. These exchanges stay out of the request list too.
TEST_F(standin_control_test, other_methods_are_not_allowed) {
    const struct {
        const char* request;
        const char* allowed;
    } cases[] = {
        {"GET /_reset HTTP/1.1\r\n\r\n", "POST"},
        {"POST /_requests HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "GET"},
        {"PUT /_faults HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "GET, POST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string answer = raw_exchange(port_, c.request).bytes;
        EXPECT_EQ(status_of(answer), 405);
        EXPECT_EQ(header_value(answer, "Allow"), c.allowed);
    }
    EXPECT_EQ(requests(), "[]");
}

// The most recent exchanges are kept, the count of those dropped given.
TEST_F(standin_control_test, the_list_keeps_the_last_thousand) {
    // The figures below are written out for 1000, so a changed limit stops the test here instead
    // of failing in less obvious places.
    ASSERT_EQ(orvo::standin::kMaxListed, 1000u);
    raw_exchange(port_, form_post("/apicheck?first", kKeyField));
    // Starts at 1 because the marked request above is already listed: 1 + 999 fills the list
    // exactly, with nothing dropped yet.
    for (std::size_t i = 1; i < orvo::standin::kMaxListed; ++i)
        raw_exchange(port_, form_post("/apicheck", kKeyField));
    std::string answer = get(port_, "/_requests");
    EXPECT_EQ(header_value(answer, "Orvo-Requests-Dropped"), "0");
    EXPECT_EQ(count_of(body_of(answer), "{\"time\""), 1000u);
    EXPECT_NE(body_of(answer).find("/apicheck?first"), std::string::npos);

    // Request 1001 pushes out the oldest: the count stays at 1000, the header says 1, "?first" is
    // gone and "?last" is there.
    raw_exchange(port_, form_post("/apicheck?last", kKeyField));
    answer = get(port_, "/_requests");
    EXPECT_EQ(header_value(answer, "Orvo-Requests-Dropped"), "1");
    EXPECT_EQ(count_of(body_of(answer), "{\"time\""), 1000u);
    EXPECT_EQ(body_of(answer).find("/apicheck?first"), std::string::npos);
    EXPECT_NE(body_of(answer).find("/apicheck?last"), std::string::npos);
}

// Works on the list directly, since its bound in bytes would take large requests to reach. The
// bound counts the entries themselves, not the brackets and commas that json() adds.
TEST(request_list_test, keeps_at_most_its_bytes_and_always_the_newest) {
    using orvo::standin::kMaxListedBytes;
    orvo::standin::request_list list;
    // Half, half less one, and one byte add up to the bound, which relies on kMaxListedBytes being
    // even.
    list.add(std::string(kMaxListedBytes / 2, 'a'));
    list.add(std::string(kMaxListedBytes / 2 - 1, 'b'));
    list.add("c");  // exactly the bound
    EXPECT_EQ(list.dropped(), 0u);
    list.add("d");  // one byte past it: the oldest goes
    EXPECT_EQ(list.dropped(), 1u);
    EXPECT_EQ(list.json().size(), kMaxListedBytes / 2 + 5);  // b, c, d, brackets and commas

    list.clear();
    EXPECT_EQ(list.json(), "[]");
    // A single entry beyond the bound is kept, because the newest is never dropped. The zero also
    // shows that clear() reset the count, which stood at 1 before. The next entry then pushes the
    // large one out.
    list.add(std::string(kMaxListedBytes + 1, 'e'));
    EXPECT_EQ(list.dropped(), 0u);
    list.add("f");
    EXPECT_EQ(list.json(), "[f]");
    EXPECT_EQ(list.dropped(), 1u);
}

TEST(control_peer_test, only_this_machine_reaches_the_control_paths) {
    const struct {
        const char* peer;
        bool control;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"198.51.100.7", false},
        {"10.0.0.1", false},
        {"0.0.0.0", false},
        {"2001:db8::7", false},
        {"::ffff:198.51.100.7", false},
        {"fe80::1", false},
        {"::", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peer);
        const auto peer = boost::asio::ip::make_address(c.peer);
        // The query is left out of the comparison, so "/_reset?x=1" is still a control path.
        for (const char* path : {"/_faults", "/_requests", "/_reset?x=1"})
            EXPECT_EQ(orvo::standin::is_control_request(path, peer), c.control) << path;
    }
    const auto loopback = boost::asio::ip::make_address("127.0.0.1");
    // Otherwise the path must match exactly: a trailing slash, a longer name or a missing first
    // slash is enough to fail, and "%5F" is not decoded to "_" first.
    for (const char* path : {"/_faults/", "/_reset2", "_faults", "/apicheck", "/%5Ffaults"})
        EXPECT_FALSE(orvo::standin::is_control_request(path, loopback)) << path;
}

// Peers with addresses that are not loopback, in a network namespace of the
// test's own: its loopback device also holds 198.51.100.7 and 2001:db8::7
// (documentation addresses), and no traffic leaves it.
const char kForeignPeers[] = R"sh(set -eu
standin=$1
export PATH="$PATH:/usr/sbin:/sbin"
ip link set lo up
ip addr add 198.51.100.7/32 dev lo
ip -6 addr add 2001:db8::7/128 dev lo nodad
dir=$(mktemp -d)
pids=
trap 'kill $pids 2>/dev/null; rm -rf "$dir"' EXIT
serve() {
  "$standin" --listen "$1" --port 0 -q > "$dir/$2" 2>&1 &
  pids="$pids $!"
  tries=0
  until grep -q Listening "$dir/$2"; do
    tries=$((tries + 1)); [ $tries -lt 200 ] || { cat "$dir/$2"; exit 1; }
    sleep 0.05
  done
}
port() { sed -n 's/.*:\([0-9]*\)\/$/\1/p' "$dir/$1"; }
ask() {
  from=$1 url=$2; shift 2
  code=$(curl -sSg --max-time 10 --interface "$from" -o "$dir/body" -w '%{http_code}' "$@" "$url")
  echo "$from ${url##*/} $code $(tr -d '\n' < "$dir/body")"
}
serve 0.0.0.0 v4
serve :: v6
v4=$(port v4) v6=$(port v6)
ask 198.51.100.7 "http://198.51.100.7:$v4/_faults"
ask 198.51.100.7 "http://198.51.100.7:$v4/_requests"
ask 198.51.100.7 "http://198.51.100.7:$v4/_faults" -d rule=apicheck=cut
ask 198.51.100.7 "http://198.51.100.7:$v4/_reset" -X POST
ask 127.0.0.1 "http://127.0.0.1:$v4/_faults"
ask 127.0.0.1 "http://127.0.0.1:$v4/_faults" -d rule=apicheck=cut
ask 2001:db8::7 "http://[2001:db8::7]:$v6/_faults" -d rule=apicheck=cut
ask ::1 "http://[::1]:$v6/_faults"
)sh";

// Runs the script above inside new user and network namespaces and compares its whole output. A
// foreign peer gets 400 with -8, the same code an unknown path gets, so the answer does not reveal
// that control paths exist.
TEST(control_peer_test, a_peer_that_is_not_loopback_gets_minus_eight) {
    // Tries the namespaces with a harmless command first. Systems that do not allow them to this
    // user skip the test instead of failing it.
    if (std::system("unshare -rn true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no network namespace of our own here (unshare -rn)";
    const scratch_folder scratch;
    const auto script = scratch / "peers.sh";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the script before the shell reads it.
    std::ofstream(script) << kForeignPeers;
    std::string out;
    // Standard error joins the output, so a message from curl or the shell appears in the failed
    // comparison. The timeout ends a hanging run after 60 seconds.
    FILE* pipe =
        popen(("timeout 60 unshare -rn sh " + script.string() + " " ORVO_REGISTER_PROGRAM " 2>&1")
                  .c_str(),
              "r");
    char buffer[4096];
    // Reads until fread returns 0 at the end of the output; stopping earlier could cut the text
    // that is compared.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    // Each line gives the peer, the last part of the path, the status and the body without line
    // feeds; an empty body leaves the blank at the end. The last line shows that the foreign POST
    // over IPv6 left that register's rules empty.
    EXPECT_EQ(out,
              "198.51.100.7 _faults 400 -8\n"
              "198.51.100.7 _requests 400 -8\n"
              "198.51.100.7 _faults 400 -8\n"
              "198.51.100.7 _reset 400 -8\n"
              "127.0.0.1 _faults 200 \n"  // the foreign POST changed nothing
              "127.0.0.1 _faults 200 apicheck=cut\n"
              "2001:db8::7 _faults 400 -8\n"
              "::1 _faults 200 \n");
}

}  // namespace
