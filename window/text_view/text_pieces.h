// How a text is laid into a text document's blocks: one block per line, and a
// long line cut into pieces, so that the editor lays out only the pieces in
// view instead of the whole line.
#pragma once

#include <QStringView>

#include <vector>

// Pieces of a long line hold at most this many characters.
constexpr qsizetype max_piece_length = 4096;
// A cut goes after the last space or comma among a full piece's last this
// many characters, so that words and numbers stay whole where they can.
constexpr qsizetype cut_search_length = 64;

// The line breaks the document knows, as the text spells them. A cut in a
// long line is the empty one: it is no part of the text.
enum class text_break { cut, lf, cr, cr_lf, paragraph, frame_start, frame_end };
QStringView spelling(text_break kind);

struct text_cut {
    qsizetype end;  // where the piece before the break ends
    text_break kind;
};

// Where text leaves one block for the next, in order.
std::vector<text_cut> cuts_of(QStringView text);
