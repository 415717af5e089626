// The window's error report: no exception may leave a Qt slot, so every
// click handler runs through here.
#pragma once

#include <functional>

class QWidget;

// Runs handler under a busy cursor. A std::exception it throws is shown in a
// modal error box owned by owner; the window stays usable afterwards.
void run_handler(QWidget& owner, const std::function<void()>& handler);
