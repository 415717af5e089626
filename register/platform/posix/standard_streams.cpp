#include "platform/standard_streams.h"

#include <cstdio>

namespace orvo::standin {
namespace {

void write_to(std::FILE* stream, std::string_view lines) {
    std::fwrite(lines.data(), 1, lines.size(), stream);
    std::fflush(stream);
}

}  // namespace

void write_output(std::string_view lines) { write_to(stdout, lines); }
void write_error(std::string_view lines) { write_to(stderr, lines); }

}  // namespace orvo::standin
