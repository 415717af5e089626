// The window's error box: the error icon, the message, one OK button. A long
// message shows its beginning and end, and the whole of it under "Show
// Details…".
// The box never grows past the free area of its screen.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "error_text.h"

class exact_text_edit;
class QPushButton;
class QTextEdit;

class error_box : public QDialog {
    Q_OBJECT

public:
    // The icon: an error, or a warning that something may have happened.
    enum class look { error, warning };

    // Modal, owned by owner; message is the error's whole text.
    error_box(QWidget& owner, const QString& caption, QString message, look icon = look::error);
    // For a message too long to copy at once: its first and last characters,
    // enough to show its beginning and end, and the whole of it on demand.
    error_box(QWidget& owner, const QString& caption, QString head, const QString& tail,
              std::function<QString()> whole);

    // The whole text that the details and Ctrl+C give: the message with its
    // period.
    QString whole_text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void set_up(const QString& caption, const message_part& shown, look icon);
    void toggle_details();
    void fit_screen();
    void copy_whole() const;

    QString head_;
    std::function<QString()> whole_;  // empty: head_ is the whole message
    QTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* details_button_ = nullptr;
    // Made on first demand: a message can be a register's body of many
    // megabytes, and most boxes are closed without a look at it.
    exact_text_edit* details_ = nullptr;
};
