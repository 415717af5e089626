// A plain-text edit that gives back exactly the text it was given, line
// breaks as they came, and shows lines of any length as fast as short ones.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

class QMimeData;

// Inside, a long line is held as several blocks, and each separator between
// blocks records the line break it stands for (none for the cut of a long
// line), so that reading, copying and dragging give the text without the
// cuts and with CR, LF or CR LF as each break came. A line break typed as
// Enter or Shift+Enter counts as CR LF; a pasted text keeps its own breaks.
// Soft wraps are never part of the text. Read-only (setReadOnly), it still
// selects and copies exactly.
class exact_text_edit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit exact_text_edit(QWidget* parent = nullptr);

    // Replaces the whole text, clears the undo history and puts the caret at
    // the start. Use it instead of setPlainText, which knows no exact text.
    void set_text(QStringView text);
    // The whole text as set, with the edits made since.
    QString text() const;
    // Whether text() equals text, without building it.
    bool has_text(QStringView text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString text_between(int from, int to) const;
    void insert_at_caret(QStringView text);
    void type_line_break();
    void step_over_cuts(bool backward);
};
