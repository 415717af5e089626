// The real program, closed by the desktop while a register holds its request:
// it ends at once with exit code 0 and does not wait out the register.
// Runs under a private Xvfb and plays the user with X events: typing into the
// window, pressing Check state, then the close box's WM_DELETE_WINDOW.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <string>

#include "fake_register.h"

// Last: Xlib's macros (KeyPress, None, Bool, ...) would break Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace std::chrono_literals;
using orvo::test::action;
using orvo::test::fake_register;

namespace {

// Far below the register's 60 s of silence, far above what ending takes.
constexpr int promptly_ms = 5000;

// unique_ptr skips its deleter for null, so a failed XOpenDisplay never reaches XCloseDisplay.
struct display_closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using display_handle = std::unique_ptr<Display, display_closer>;

// Empty for a window without a name. Xlib allocates the name, so it is copied before XFree.
QString window_name(Display* display, Window window) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return {};
    const QString text = QString::fromLocal8Bit(name);
    XFree(name);
    return text;
}

// The program's top-level window with this title, once it is mapped.
Window find_window(Display* display, const QString& title) {
    // XQueryTree insists on somewhere to put the root and the parent, though only the children are
    // used.
    Window root_back = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // Looks at the root's direct children only. That is enough on a server with no window manager,
    // where nothing moves the program's window into a frame. The 0 for not found lets the caller
    // poll again.
    if (!XQueryTree(display, DefaultRootWindow(display), &root_back, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && window_name(display, children[i]) == title)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// Sends a press and a release that differ only in type. A modifier is given as state, so XK_a with
// ControlMask is Ctrl+A with no key event for Control itself.
void send_key(Display* display, Window window, KeySym symbol, unsigned int state = 0) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.state = state;
    // A keycode names a key, not a character, and no Shift is added here: a symbol that needs
    // Shift would arrive as the key's plain one.
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    for (const int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

void type_text(Display* display, Window window, const QString& text) {
    // XStringToKeysym takes keysym names. A digit or letter is its own name, but "." is called
    // "period" and so is mapped by hand.
    for (const QChar c : text)
        send_key(display, window, c == u'.' ? XK_period : XStringToKeysym(QString(c).toLatin1()));
}

void ask_to_close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// A private X server on a display number of its own choosing.
class private_x_server {
public:
    // With -displayfd 1 the server picks a free display number and writes it to its standard
    // output once it is ready, so waiting for that line also waits for the server. "7\n" becomes
    // ":7"; a lone ":" means that no number came.
    bool start(const QString& xvfb) {
        server_.setProgram(xvfb);
        server_.setArguments(
            {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        server_.start();
        if (!server_.waitForStarted()) return false;
        if (!QTest::qWaitFor([this] { return server_.canReadLine(); }, 10000)) return false;
        display_ = ":" + QString::fromLatin1(server_.readLine()).trimmed();
        return display_.size() > 1;
    }
    ~private_x_server() {
        // Asks the server to end instead of leaving QProcess to kill it, so that it can remove its
        // lock and socket files.
        server_.terminate();
        server_.waitForFinished();
    }
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

}  // namespace

class close_test : public QObject {
    Q_OBJECT

private slots:
    void closing_during_request_ends_program();
};

void close_test::closing_during_request_ends_program() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    // A machine without Xvfb skips the test, but a missing ORVO_CONSOLE fails it, since that is a
    // mistake in how the test was run.
    if (xvfb.isEmpty()) QSKIP("Xvfb is not installed");
    const QString program = qEnvironmentVariable("ORVO_CONSOLE");
    QVERIFY2(QFileInfo(program).isExecutable(), "ORVO_CONSOLE names no program");

    // Declared first so that it is destroyed last, after the display connection and the console
    // that use it.
    private_x_server x;
    QVERIFY(x.start(xvfb));
    fake_register reg;
    reg.script({action::read_request(), action::hold()});

    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", x.display());
    // Overrides any platform set in the tester's own environment; on another one the window would
    // never appear on this server.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess console;
    console.setProcessEnvironment(environment);
    console.setProgram(program);
    console.start();
    QVERIFY(console.waitForStarted());

    display_handle display(XOpenDisplay(x.display().toLatin1().constData()));
    QVERIFY(display);
    Window window = 0;
    // The predicate also stores the window it finds, for use in the steps below.
    QVERIFY(QTest::qWaitFor([&] { return (window = find_window(display.get(), "Form1")) != 0; },
                            10000));
    // Without a window manager nobody else gives the window the keyboard focus.
    XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    XSync(display.get(), False);

    // The focus starts in orvo_ip; Tab selects the whole text of an edit.
    send_key(display.get(), window, XK_a, ControlMask);
    type_text(display.get(), window, "127.0.0.1");
    send_key(display.get(), window, XK_Tab);
    type_text(display.get(), window, QString::fromStdU16String(reg.port_text()));
    // Two Tabs from the port pass over one control to the button, which Space then presses. A
    // change of the window's tab order has to be followed here.
    send_key(display.get(), window, XK_Tab);
    send_key(display.get(), window, XK_Tab);
    send_key(display.get(), window, XK_space);
    // The close must come after the request has reached the register; sent earlier, it would only
    // test closing an idle window.
    QVERIFY2(reg.wait_for_requests(1, 10s), "the program sent no request");
    // rfind from position 0 can match only at the start, so this is a test for a prefix.
    QVERIFY(reg.last_request().rfind("POST /apicheck ", 0) == 0);

    ask_to_close(display.get(), window);
    QVERIFY2(console.waitForFinished(promptly_ms), "still running after the close");
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(console.exitStatus() == QProcess::NormalExit && console.exitCode() == 0,
             qPrintable("exit code " + QString::number(console.exitCode()) + ", standard error:\n" +
                        QString::fromLocal8Bit(console.readAllStandardError())));
}

// The test draws nothing itself and needs no display of its own; the event loop that qWaitFor runs
// is still there.
QTEST_GUILESS_MAIN(close_test)
#include "close_test.moc"
