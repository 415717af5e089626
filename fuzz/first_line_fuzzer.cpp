// The key file's first line, from any bytes: it ends at the first line break
// and is at most the limit, or the file is refused for a longer first line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <orvo/common/input_file.h>
#include <orvo/common/usage_error.h>

#include "fuzz_text.h"

namespace {

using orvo::fuzz::check;

// Small, so that inputs reach past it.
constexpr std::size_t kLimit = 64;

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen takes no empty buffer
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<std::FILE, file_closer> file(fmemopen(bytes.data(), bytes.size(), "rb"));
    check(file != nullptr, "fmemopen");
    const std::string_view whole(bytes);
    const std::size_t line_end = std::min(whole.find_first_of("\r\n"), whole.size());
    try {
        const std::string line =
            orvo::common::first_line_of(file.get(), "--key-file", "'k'", kLimit);
        check(line == whole.substr(0, line_end), "not the first line");
        check(line.size() <= kLimit, "a first line past the limit was taken");
    } catch (const orvo::common::usage_error&) {
        check(line_end > kLimit, "a first line within the limit was refused");
    }
    return 0;
}
