// An endless body is refused at the body limit, and the memory it took on
// the way stays near the limit, not a multiple of it.
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "http/answer_reader.h"
#include "http/byte_source.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVO_UNDER_ASAN 1
#endif
#endif

#ifdef ORVO_UNDER_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using orvo::detail::kMaxBodyBytes;

std::size_t heap_in_use() {
#ifdef ORVO_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks plus mapped ones
#endif
}

// A head, then a unit repeated without end; notes the most heap in use it saw
// whenever the reader came back for more.
class endless_source : public orvo::detail::byte_source {
public:
    endless_source(std::string head, std::string unit)
        : head_(std::move(head)), unit_(std::move(unit)), baseline_(heap_in_use()) {}

    std::size_t read(char* buffer, std::size_t size) override {
        peak_ = std::max(peak_, heap_in_use());
        for (std::size_t i = 0; i < size; ++i, ++sent_)
            buffer[i] =
                sent_ < head_.size() ? head_[sent_] : unit_[(sent_ - head_.size()) % unit_.size()];
        return size;
    }

    std::size_t peak_growth() const { return peak_ > baseline_ ? peak_ - baseline_ : 0; }

private:
    std::string head_;
    std::string unit_;
    std::size_t sent_ = 0;
    std::size_t baseline_;
    std::size_t peak_ = 0;
};

struct endless_case {
    const char* name;
    std::string head;
    std::string unit;
};

const endless_case kCases[] = {
    {"read_to_close", "HTTP/1.1 200 OK\r\n\r\n", "x"},
    {"content_length", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n", "x"},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
     "1000\r\n" + std::string(0x1000, 'x') + "\r\n"},
};

void PrintTo(const endless_case& c, std::ostream* os) { *os << c.name; }

class endless_body_test : public testing::TestWithParam<endless_case> {};

TEST_P(endless_body_test, stops_at_the_limit_with_memory_near_it) {
    endless_source source(GetParam().head, GetParam().unit);
    orvo::test::expect_failure([&] { orvo::detail::read_answer(source); },
                               {&typeid(orvo::protocol_error), "Response too large"});
    EXPECT_LT(source.peak_growth(), kMaxBodyBytes + kMaxBodyBytes / 4);
}

INSTANTIATE_TEST_SUITE_P(framings, endless_body_test, testing::ValuesIn(kCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
