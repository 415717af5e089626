// Keeps the application from taking input while a request runs: presses,
// clicks and keys are dropped, never kept for later, so a second press can
// never send a second request. Painting, resizing and closing go on. Esc
// calls on_escape. The busy cursor shows meanwhile.
#pragma once

#include <QObject>

#include <functional>

#include "busy_cursor.h"

class input_block : public QObject {
public:
    explicit input_block(std::function<void()> on_escape);
    ~input_block() override;
    input_block(const input_block&) = delete;
    input_block& operator=(const input_block&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> on_escape_;
    busy_cursor busy_;
};
