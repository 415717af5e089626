// One check_state request and 10 MB answers, each beside its peer: a bare
// POSIX client, libcurl, ICU's UTF-8 conversion, a plain widening loop.
// Then how long a stop takes to end a call, in each phase of its exchange.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netdb.h>
#include <unicode/ustring.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "answers.h"
#include "bare_client.h"
#include "event.h"
#include "fake_register.h"
#include "full_listener.h"
#include "http/address.h"
#include "http/form_encoding.h"
#include "http/request_writer.h"
#include "loopback_server.h"
#include "operations/exchange.h"

namespace {

using namespace orvo::bench;
using namespace std::chrono_literals;

constexpr int kRequests = 2000;
constexpr int kLargeAnswers = 10;
constexpr int kStops = 20;
const std::u16string kKey = u"5f1c7a2e";
const std::string kStateBody =
    "{\"state\":0,\"shift\":\"открыта\",\"serial\":\"00106700001234\",\"fw\":\"3.2.1\"}";

std::u16string address(const loopback_server& server, const std::u16string& path) {
    return orvo::base_url(u"127.0.0.1", server.port_text()) + path;
}

// The bytes our client sends, so the peers send the same.
std::string request_bytes(const loopback_server& server, const std::u16string& path) {
    // Split and written by the client's own code, so a change to its request reaches the bare peer
    // without an edit here.
    const auto parts = orvo::detail::split_address(address(server, path));
    return orvo::detail::write_request(parts, orvo::detail::encode_form({u"key=" + kKey}));
}

std::unique_ptr<loopback_server> state_server() {
    return std::make_unique<loopback_server>(
        make_answer("application/json; charset=utf-8", kStateBody, framing::content_length));
}

void request_ours(benchmark::State& state) {
    // Started ahead of the timed loop, so the cost of opening the listener and its thread is not
    // in the figure.
    const auto server = state_server();
    for (auto _ : state)
        benchmark::DoNotOptimize(orvo::check_state(u"127.0.0.1", server->port_text(), kKey));
}

void request_bare(benchmark::State& state) {
    const auto server = state_server();
    // Built once outside the loop: what is timed is the connection, the write and the read to
    // close.
    const std::string request = request_bytes(*server, u"apicheck");
    for (auto _ : state) benchmark::DoNotOptimize(bare_exchange(server->port(), request));
}

// libcurl calls this once for each piece it receives, so it appends. Returning anything but the
// full byte count would make the transfer fail.
std::size_t append_to(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One deleter for both kinds of handle; the overload picks the matching libcurl call.
struct curl_closer {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void request_curl(benchmark::State& state) {
    const auto server = state_server();
    const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/apicheck";
    const std::string body = "key=5f1c7a2e";
    std::unique_ptr<curl_slist, curl_closer> headers;
    for (const char* h :
         {"Connection: keep-alive", "Content-Type: application/x-www-form-urlencoded",
          "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
          "User-Agent: Mozilla/3.0 (compatible; Indy Library)"})
        headers.reset(curl_slist_append(headers.release(), h));
    for (auto _ : state) {
        std::unique_ptr<CURL, curl_closer> curl(curl_easy_init());
        std::string answer;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_to);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
        if (curl_easy_perform(curl.get()) != CURLE_OK) throw std::runtime_error("curl failed");
        benchmark::DoNotOptimize(answer);
    }
}

// cyrillic selects both the body's text and the bare peer's conversion, so the two cannot drift
// apart. chunk_size matters only for the chunked framing and is 0 elsewhere.
struct large_shape {
    const char* name;
    bool cyrillic;
    framing how;
    std::size_t chunk_size;
};

const large_shape kShapes[] = {
    {"utf8_length", true, framing::content_length, 0},
    {"utf8_chunked", true, framing::chunked, 64 * 1024},
    {"utf8_chunked4k", true, framing::chunked, 4 * 1024},
    {"utf8_close", true, framing::to_close, 0},
    {"bytes_length", false, framing::content_length, 0},
};

std::string large_answer(const large_shape& shape) {
    return shape.cyrillic ? make_answer("text/plain; charset=utf-8", cyrillic_text(kLargeBody),
                                        shape.how, shape.chunk_size)
                          : make_answer("application/json", latin_text(kLargeBody), shape.how,
                                        shape.chunk_size);
}

std::u16string icu_from_utf8(std::string_view bytes) {
    // UTF-8 never gives more UTF-16 units than it has bytes: one to three bytes make one unit and
    // four make two. The byte count is therefore room enough, and the string is cut to the real
    // length afterwards.
    std::u16string out(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), int32_t(out.size()), &length, bytes.data(), int32_t(bytes.size()),
                  &status);
    if (U_FAILURE(status)) throw std::runtime_error("u_strFromUTF8 failed");
    out.resize(std::size_t(length));
    return out;
}

// Each byte becomes the unit of the same value. The cast to unsigned char matters: without it, a
// byte such as 0xE9 could widen to 0xFFE9 where char is signed.
std::u16string widen(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

std::u16string ours_once(const loopback_server& server) {
    return orvo::post_request(address(server, u"dump/table/items"), {u"key=" + kKey});
}

// The floor: read into one buffer, de-chunk in place where needed, convert.
std::u16string bare_once(const loopback_server& server, const std::string& request,
                         const large_shape& shape) {
    // Owns the buffer that body and bytes point into, so it must stay alive until the conversion
    // has made its own string.
    bare_answer answer = bare_exchange(server.port(), request);
    const std::size_t offset = bare_body_offset(answer.view());
    char* body = answer.bytes.get() + offset;
    std::size_t size = answer.size - offset;
    // The framing is known from the shape, so the peer spends no time looking for a
    // Transfer-Encoding header.
    if (shape.how == framing::chunked) size = bare_dechunk(body, size);
    const std::string_view bytes(body, size);
    return shape.cyrillic ? icu_from_utf8(bytes) : widen(bytes);
}

void large_ours(benchmark::State& state, const large_shape& shape) {
    loopback_server server(large_answer(shape));
    for (auto _ : state) benchmark::DoNotOptimize(ours_once(server));
    // Counts the nominal 10 MiB for each answer. The real body is short of it by less than one
    // repeated line, and neither the head nor the chunk framing is counted.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kLargeBody));
}

void large_bare(benchmark::State& state, const large_shape& shape) {
    loopback_server server(large_answer(shape));
    const std::string request = request_bytes(server, u"dump/table/items");
    for (auto _ : state) benchmark::DoNotOptimize(bare_once(server, request, shape));
    state.SetBytesProcessed(state.iterations() * std::int64_t(kLargeBody));
}

// A figure whose peer does other work is void: both must give the same text.
void check_same_texts() {
    for (const large_shape& shape : kShapes) {
        loopback_server server(large_answer(shape));
        const std::string request = request_bytes(server, u"dump/table/items");
        const std::u16string ours = ours_once(server);
        // The size test keeps two equally short texts from passing as equal. A two-byte letter
        // becomes one UTF-16 unit, so a full Cyrillic body still gives more than half as many
        // units as bytes, here 5,242,880.
        if (ours.size() < kLargeBody / 2 || ours != bare_once(server, request, shape))
            throw std::runtime_error(std::string("ours and the peer differ for ") + shape.name);
    }
}

// A name lookup that never answers; it is let go when the benchmark ends.
orvo::test::event* lookup_entered = nullptr;
// Shared by all stop runs: a lookup left waiting by an earlier stop stays blocked until main sets
// this.
orvo::test::event lookups_may_end;

// Has getaddrinfo's parameters, which leave no place for a context, so the event to set is reached
// through the global lookup_entered. That pointer must be set before a call starts.
int endless_lookup(const char*, const char* service, const addrinfo* hints, addrinfo** found) {
    lookup_entered->set();
    lookups_may_end.wait(std::chrono::hours(24));
    return getaddrinfo("127.0.0.1", service, hints, found);
}

// Waits for the exchange to reach its phase, or gives up on the benchmark.
void reach(orvo::test::event& reached) {
    if (!reached.wait(60s)) throw std::runtime_error("the exchange never reached its phase");
}

// The points at which an exchange can be waiting when the stop comes, in the order it passes them.
enum class phase { lookup, connect, send, status_line, body };

// A register that holds an exchange in the phase; one for each stop, as a
// register that does not read keeps its connection queue filling.
std::unique_ptr<orvo::test::fake_register> holding_register(phase where) {
    using orvo::test::action;
    // In the body phase the head promises 100,000 bytes and only three follow, so the call has its
    // head and waits for the rest. The last branch gives status_line its wait, as the request is
    // read and nothing is answered. The connect phase goes to another listener's port.
    auto fake = std::make_unique<orvo::test::fake_register>();
    if (where == phase::send)
        fake->script({action::pause(60s)});
    else if (where == phase::body)
        fake->script({action::read_request(),
                      action::send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc"),
                      action::hold()});
    else
        fake->script({action::read_request(), action::hold()});
    return fake;
}

// From the stop request to the call's return, in one phase.
void stop_latency(benchmark::State& state, phase where) {
    orvo::test::full_listener unanswered;
    std::vector<std::u16string> fields{u"key="};
    // Never read: a large request fills the socket's buffers.
    if (where == phase::send)
        fields.insert(fields.begin(), u"print=" + std::u16string(16u << 20, u'a'));
    const std::u16string host = where == phase::lookup ? u"register.test" : u"127.0.0.1";
    for (auto _ : state) {
        const auto fake = holding_register(where);
        const std::u16string port =
            where == phase::connect ? unanswered.port_text() : fake->port_text();
        const std::u16string to = u"http://" + host + u":" + port + u"/apicheck";
        orvo::test::event reached;
        lookup_entered = &reached;
        orvo::observer watch;
        watch.head_received = [&](const orvo::answer_head&) { reached.set(); };
        watch.request_sent = [&](std::string_view) {
            if (where == phase::send) reached.set();
        };
        std::stop_source stop;
        orvo::detail::exchange_options options;
        options.stop = stop.get_token();
        options.watch = &watch;
        options.lookup = endless_lookup;
        std::chrono::steady_clock::time_point ended;
        std::thread call([&] {
            try {
                orvo::detail::exchange(to, fields, options);
            } catch (const orvo::cancelled&) {
            }
            ended = std::chrono::steady_clock::now();
        });
        if (where == phase::status_line) {
            if (!fake->wait_for_requests(1, 10s)) throw std::runtime_error("no request came");
        } else if (where == phase::connect) {
            // No sign shows the connect under way: give it time to get there.
            std::this_thread::sleep_for(20ms);
        } else {
            reach(reached);
        }
        const auto start = std::chrono::steady_clock::now();
        stop.request_stop();
        call.join();
        state.SetIterationTime(std::chrono::duration<double>(ended - start).count());
    }
    lookup_entered = nullptr;
}

void register_all() {
    const auto fixed = [](benchmark::internal::Benchmark* b, int iterations) {
        b->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMicrosecond);
    };
    fixed(benchmark::RegisterBenchmark("request/ours", request_ours), kRequests);
    fixed(benchmark::RegisterBenchmark("request/bare", request_bare), kRequests);
    fixed(benchmark::RegisterBenchmark("request/curl", request_curl), kRequests);

    for (const large_shape& shape : kShapes) {
        fixed(benchmark::RegisterBenchmark((std::string("large/") + shape.name + "/ours").c_str(),
                                           large_ours, shape),
              kLargeAnswers);
        fixed(benchmark::RegisterBenchmark((std::string("large/") + shape.name + "/bare").c_str(),
                                           large_bare, shape),
              kLargeAnswers);
    }

    for (const auto& [name, where] :
         {std::pair{"stop/lookup", phase::lookup}, std::pair{"stop/connect", phase::connect},
          std::pair{"stop/send", phase::send}, std::pair{"stop/status_line", phase::status_line},
          std::pair{"stop/body", phase::body}})
        benchmark::RegisterBenchmark(name, stop_latency, where)
            ->Iterations(kStops)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first because libcurl's global setup should run before other threads exist, and the
    // next call already starts server threads.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Runs before any measurement: a mismatch throws out of main, so no figure is printed for
    // peers that do different work.
    check_same_texts();
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Lets go the lookups that the stop runs left waiting, now that no benchmark needs them held.
    lookups_may_end.set();
    curl_global_cleanup();
    return 0;
}
