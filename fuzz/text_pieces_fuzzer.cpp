// How the response box lays a text into blocks, from any UTF-16 text: the
// cuts go forward, each line break where the text has it and spelt as the
// text spells it, no piece longer than the most, and no surrogate pair cut.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QStringView>

#include "fuzz_text.h"
#include "text_view/text_pieces.h"

namespace {

using orvo::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string units =
        orvo::fuzz::widen_text(std::string_view(reinterpret_cast<const char*>(data), size));
    const QStringView text(units);
    qsizetype start = 0;
    for (const text_cut& cut : cuts_of(text)) {
        check(cut.end >= start && cut.end <= text.size(), "a cut out of order or past the text");
        check(cut.end - start <= max_piece_length, "a piece longer than the most");
        const QStringView spelt = spelling(cut.kind);
        check(text.sliced(cut.end).startsWith(spelt), "a break not where the text has it");
        for (qsizetype at = start; at < cut.end; ++at)
            check(text[at] != u'\n' && text[at] != u'\r', "a line break inside a piece");
        if (cut.kind == text_break::cut && cut.end > 0 && cut.end < text.size())
            check(!(text[cut.end - 1].isHighSurrogate() && text[cut.end].isLowSurrogate()),
                  "a surrogate pair cut");
        start = cut.end + spelt.size();
    }
    check(text.size() - start <= max_piece_length, "a last piece longer than the most");
    return 0;
}
