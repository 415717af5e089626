/*
 * Filters the events of the whole application for as long as the object lives. Input events are
 * swallowed, with Esc reported through the callback first; all others pass, so timers, painting
 * and queued calls still work.
 */
#include "input_block.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {

// Lists what counts as input. A type missing here reaches the widgets, as Close does on purpose:
// the window can be closed during a request.
bool is_input(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

}  // namespace

// Installed on the application object, the filter sees an event before the widget it is meant for,
// dialogs included.
input_block::input_block(std::function<void()> on_escape) : on_escape_(std::move(on_escape)) {
    QCoreApplication::instance()->installEventFilter(this);
}

input_block::~input_block() { QCoreApplication::instance()->removeEventFilter(this); }

bool input_block::eventFilter(QObject*, QEvent* event) {
    if (!is_input(event->type())) return false;
    // A held key repeats its press, so on_escape may be called more than once and must bear that.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        on_escape_();
    return true;
}
