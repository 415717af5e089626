#include "exact_text_edit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

#include "text_pieces.h"

namespace {

// The character that separates two blocks in the document records, in its
// format, the line break it stands for, as the text spells it; one without
// that began as a typed line break. The separator's format lives and dies
// with it, so whatever an edit deletes, the breaks left are the right ones,
// and undo and redo bring them back.
constexpr int break_property = QTextFormat::UserProperty + 0x4F52;
constexpr QStringView typed_break = u"\r\n";

QTextCharFormat format_of(text_break kind) {
    QTextCharFormat format;
    format.setProperty(break_property, spelling(kind).toString());
    return format;
}

QTextCharFormat typed_format(QTextCharFormat format) {
    format.clearProperty(break_property);
    return format;
}

// The line break before block as the text spells it; empty for a cut. A
// block's character format is that of the separator before it.
QString break_before(const QTextBlock& block) {
    const QVariant spelled = block.charFormat().property(break_property);
    return spelled.isValid() ? spelled.toString() : typed_break.toString();
}

bool is_cut(const QTextBlock& block) {
    return block.blockNumber() > 0 && break_before(block).isEmpty();
}

// Calls visit with the pieces of the exact text between two positions of the
// document, in order, until visit returns false.
template <class Visit>
void visit_text(const QTextDocument& document, int from, int to, Visit visit) {
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int start = block.position();
        if (start > to) return;
        const QString line = block.text();
        const int begin = std::max(from, start) - start;
        const int end = std::min<int>(to, start + int(line.size())) - start;
        if (end > begin && !visit(QStringView(line).sliced(begin, end - begin))) return;
        const QTextBlock next = block.next();
        const int separator = start + int(line.size());
        if (next.isValid() && separator >= from && separator < to && !visit(break_before(next)))
            return;
    }
}

// The kind of break that most cuts are.
text_break most_common(const std::vector<text_cut>& cuts) {
    std::array<std::size_t, std::size_t(text_break::frame_end) + 1> counts{};
    for (const text_cut& cut : cuts) ++counts[std::size_t(cut.kind)];
    return text_break(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace

exact_text_edit::exact_text_edit(QWidget* parent) : QPlainTextEdit(parent) {}

void exact_text_edit::set_text(QStringView text) {
    const std::vector<text_cut> cuts = cuts_of(text);
    // The document's own breaks end blocks as they are; a cut becomes a
    // paragraph separator of its own.
    QString shown;
    if (std::any_of(cuts.begin(), cuts.end(),
                    [](const text_cut& c) { return c.kind == text_break::cut; })) {
        shown.reserve(text.size() + qsizetype(cuts.size()));
        qsizetype from = 0;
        for (const text_cut& cut : cuts) {
            if (cut.kind != text_break::cut) continue;
            shown += text.sliced(from, cut.end - from);
            shown += QChar::ParagraphSeparator;
            from = cut.end;
        }
        shown += text.sliced(from);
    } else {
        // The document copies it; no copy of our own.
        shown = QString::fromRawData(text.data(), text.size());
    }

    QTextDocument& document = *this->document();
    document.setUndoRedoEnabled(false);
    document.setPlainText(QString());
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Every separator the text makes takes the format the text is inserted
    // with: the most common break costs nothing, only the others are marked.
    const text_break common = most_common(cuts);
    cursor.insertText(shown, format_of(common));
    QTextBlock block = document.firstBlock();
    for (const text_cut& cut : cuts) {
        block = block.next();
        if (cut.kind == common) continue;
        QTextCursor separator(&document);
        separator.setPosition(block.position() - 1);
        separator.setPosition(block.position(), QTextCursor::KeepAnchor);
        separator.setCharFormat(format_of(cut.kind));
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    document.setModified(false);
    setTextCursor(QTextCursor(&document));
    ensureCursorVisible();
}

QString exact_text_edit::text() const { return text_between(0, document()->characterCount() - 1); }

bool exact_text_edit::has_text(QStringView text) const {
    qsizetype matched = 0;
    bool same = true;
    visit_text(*document(), 0, document()->characterCount() - 1, [&](QStringView piece) {
        same = piece.size() <= text.size() - matched && text.sliced(matched, piece.size()) == piece;
        matched += piece.size();
        return same;
    });
    return same && matched == text.size();
}

QString exact_text_edit::text_between(int from, int to) const {
    QString text;
    text.reserve(to - from);
    visit_text(*document(), from, to, [&](QStringView piece) {
        text += piece;
        return true;
    });
    return text;
}

QMimeData* exact_text_edit::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    auto* copied = new QMimeData;
    copied->setText(text_between(selection.selectionStart(), selection.selectionEnd()));
    return copied;
}

void exact_text_edit::insertFromMimeData(const QMimeData* source) {
    if (!isReadOnly() && source && source->hasText()) insert_at_caret(source->text());
}

void exact_text_edit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        if (event->matches(QKeySequence::InsertParagraphSeparator) ||
            event->matches(QKeySequence::InsertLineSeparator)) {
            type_line_break();
            event->accept();
            return;
        }
        const bool backspace =
            event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
        if (backspace || event->matches(QKeySequence::DeleteStartOfWord))
            step_over_cuts(true);
        else if (event->matches(QKeySequence::Delete) ||
                 event->matches(QKeySequence::DeleteEndOfWord))
            step_over_cuts(false);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void exact_text_edit::insert_at_caret(QStringView text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype from = 0;
    for (const text_cut& cut : cuts_of(text)) {
        cursor.insertText(text.sliced(from, cut.end - from).toString());
        cursor.insertBlock(cursor.blockFormat(), format_of(cut.kind));
        from = cut.end + spelling(cut.kind).size();
    }
    cursor.insertText(text.sliced(from).toString());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void exact_text_edit::type_line_break() {
    QTextCursor cursor = textCursor();
    cursor.insertBlock(cursor.blockFormat(), typed_format(cursor.charFormat()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Either side of a cut is the same place in the text: a deletion at a cut
// acts on the character beyond it, not on the cut.
void exact_text_edit::step_over_cuts(bool backward) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) return;
    if (backward) {
        while (cursor.atBlockStart() && is_cut(cursor.block()))
            cursor.movePosition(QTextCursor::PreviousCharacter);
    } else {
        while (cursor.atBlockEnd() && is_cut(cursor.block().next()))
            cursor.movePosition(QTextCursor::NextCharacter);
    }
    if (cursor.position() != textCursor().position()) setTextCursor(cursor);
}
