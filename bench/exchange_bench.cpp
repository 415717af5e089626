// One check_state request and 10 MB answers, each beside its peer: a bare
// POSIX client, libcurl, ICU's UTF-8 conversion, a plain widening loop.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <orvo/orvo.h>

#include "address.h"
#include "answers.h"
#include "bare_client.h"
#include "form_encoding.h"
#include "loopback_server.h"
#include "request_writer.h"

namespace {

using namespace orvo::bench;

constexpr int kRequests = 2000;
constexpr int kLargeAnswers = 10;
const std::u16string kKey = u"5f1c7a2e";
const std::string kStateBody =
    "{\"state\":0,\"shift\":\"открыта\",\"serial\":\"00106700001234\",\"fw\":\"3.2.1\"}";

std::u16string address(const loopback_server& server, const std::u16string& path) {
    return orvo::base_url(u"127.0.0.1", server.port_text()) + path;
}

// The bytes our client sends, so the peers send the same.
std::string request_bytes(const loopback_server& server, const std::u16string& path) {
    const auto parts = orvo::detail::split_address(address(server, path));
    return orvo::detail::write_request(parts, orvo::detail::encode_form({u"key=" + kKey}));
}

std::unique_ptr<loopback_server> state_server() {
    return std::make_unique<loopback_server>(
        make_answer("application/json; charset=utf-8", kStateBody, framing::content_length));
}

void request_ours(benchmark::State& state) {
    const auto server = state_server();
    for (auto _ : state)
        benchmark::DoNotOptimize(orvo::check_state(u"127.0.0.1", server->port_text(), kKey));
}

void request_bare(benchmark::State& state) {
    const auto server = state_server();
    const std::string request = request_bytes(*server, u"apicheck");
    for (auto _ : state) benchmark::DoNotOptimize(bare_exchange(server->port(), request));
}

std::size_t append_to(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

struct curl_closer {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void request_curl(benchmark::State& state) {
    const auto server = state_server();
    const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/apicheck";
    const std::string body = "key=5f1c7a2e";
    std::unique_ptr<curl_slist, curl_closer> headers;
    for (const char* h : {"Connection: keep-alive",
                          "Content-Type: application/x-www-form-urlencoded",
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

std::string large_answer(bool cyrillic, framing how) {
    return cyrillic ? make_answer("text/plain; charset=utf-8", cyrillic_text(kLargeBody), how)
                    : make_answer("application/json", latin_text(kLargeBody), how);
}

void large_ours(benchmark::State& state, bool cyrillic, framing how) {
    loopback_server server(large_answer(cyrillic, how));
    const std::u16string to = address(server, u"dump/table/items");
    for (auto _ : state) benchmark::DoNotOptimize(orvo::post_request(to, {u"key=" + kKey}));
    state.SetBytesProcessed(state.iterations() * std::int64_t(kLargeBody));
}

std::u16string icu_from_utf8(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), int32_t(out.size()), &length, bytes.data(), int32_t(bytes.size()),
                  &status);
    if (U_FAILURE(status)) throw std::runtime_error("u_strFromUTF8 failed");
    out.resize(std::size_t(length));
    return out;
}

std::u16string widen(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

void large_bare(benchmark::State& state, bool cyrillic, framing how) {
    loopback_server server(large_answer(cyrillic, how));
    const std::string request = request_bytes(server, u"dump/table/items");
    for (auto _ : state) {
        const std::string answer = bare_exchange(server.port(), request);
        const std::string_view body = bare_body(answer);
        benchmark::DoNotOptimize(cyrillic ? icu_from_utf8(body) : widen(body));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kLargeBody));
}

void register_all() {
    const auto fixed = [](benchmark::internal::Benchmark* b, int iterations) {
        b->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMicrosecond);
    };
    fixed(benchmark::RegisterBenchmark("request/ours", request_ours), kRequests);
    fixed(benchmark::RegisterBenchmark("request/bare", request_bare), kRequests);
    fixed(benchmark::RegisterBenchmark("request/curl", request_curl), kRequests);

    struct variant {
        const char* name;
        bool cyrillic;
        framing how;
    };
    for (const variant& v : {variant{"utf8_length", true, framing::content_length},
                             variant{"utf8_chunked", true, framing::chunked},
                             variant{"utf8_close", true, framing::to_close},
                             variant{"bytes_length", false, framing::content_length}}) {
        fixed(benchmark::RegisterBenchmark((std::string("large/") + v.name + "/ours").c_str(),
                                          large_ours, v.cyrillic, v.how),
              kLargeAnswers);
        fixed(benchmark::RegisterBenchmark((std::string("large/") + v.name + "/bare").c_str(),
                                          large_bare, v.cyrillic, v.how),
              kLargeAnswers);
    }
}

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
