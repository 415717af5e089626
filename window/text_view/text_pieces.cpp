#include "text_pieces.h"

namespace {

// A text document takes these two (noncharacters) as block ends, as it does
// LF, CR and the paragraph separator.
constexpr char16_t frame_start_char = 0xFDD0;
constexpr char16_t frame_end_char = 0xFDD1;

bool is_break(QChar c) {
    const char16_t u = c.unicode();
    // Most characters of a text lie between the two groups.
    if (u > u'\r' && u < QChar::ParagraphSeparator) return false;
    return u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator || u == frame_start_char ||
           u == frame_end_char;
}

text_break kind_at(QStringView text, qsizetype at) {
    switch (text[at].unicode()) {
    case u'\n': return text_break::lf;
    case u'\r':
        return at + 1 < text.size() && text[at + 1] == u'\n' ? text_break::cr_lf : text_break::cr;
    case QChar::ParagraphSeparator: return text_break::paragraph;
    case frame_start_char: return text_break::frame_start;
    default: return text_break::frame_end;
    }
}

// The length of the next piece of a line longer than a piece, never
// splitting a surrogate pair.
qsizetype piece_length(QStringView rest) {
    for (qsizetype at = max_piece_length - 1; at >= max_piece_length - cut_search_length; --at)
        if (rest[at] == u' ' || rest[at] == u',') return at + 1;
    const bool inside_pair =
        rest[max_piece_length - 1].isHighSurrogate() && rest[max_piece_length].isLowSurrogate();
    return inside_pair ? max_piece_length - 1 : max_piece_length;
}

}  // namespace

QStringView spelling(text_break kind) {
    switch (kind) {
    case text_break::cut: return u"";
    case text_break::lf: return u"\n";
    case text_break::cr: return u"\r";
    case text_break::cr_lf: return u"\r\n";
    case text_break::paragraph: return u"\u2029";
    case text_break::frame_start: return u"\uFDD0";
    case text_break::frame_end: return u"\uFDD1";
    }
    return u"";
}

std::vector<text_cut> cuts_of(QStringView text) {
    std::vector<text_cut> cuts;
    qsizetype line_start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !is_break(text[at])) continue;
        for (qsizetype piece = line_start; at - piece > max_piece_length;) {
            piece += piece_length(text.sliced(piece, at - piece));
            cuts.push_back({piece, text_break::cut});
        }
        if (at == text.size()) break;
        const text_break kind = kind_at(text, at);
        cuts.push_back({at, kind});
        at += spelling(kind).size() - 1;
        line_start = at + 1;
    }
    return cuts;
}
