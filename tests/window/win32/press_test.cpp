// The real program on Windows (under Wine, shown on the test run's private X
// server): started at a fake register, Check state pressed with the mouse as
// the user presses it, the answer waited for, then the close box. It sends
// the exact request and ends with exit code 0.
#include <QProcess>
#include <QtTest>

#include <chrono>
#include <string>

#include <windows.h>

#include "fake_register.h"

using namespace std::chrono_literals;
using orvo::test::action;
using orvo::test::fake_register;

namespace {

constexpr int promptly_ms = 10000;

// The centre of check_state_button in the design, in the form's own pixels.
constexpr int check_state_x = 8 + 105 / 2;
constexpr int check_state_y = 51 + 35 / 2;

const std::string state_answer =
    "HTTP/1.0 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 11\r\n\r\n"
    "{\"state\":0}";

struct search {
    DWORD process;
    HWND found;
};

// The program's visible top-level window titled Form1.
HWND find_form(DWORD process) {
    search s{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* wanted = reinterpret_cast<search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t title[16] = {};
            GetWindowTextW(window, title, 16);
            if (owner != wanted->process || !IsWindowVisible(window) ||
                std::wstring(title) != L"Form1")
                return TRUE;
            wanted->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

void click(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

}  // namespace

class press_test : public QObject {
    Q_OBJECT

private slots:
    void check_state_pressed_sends_and_close_ends();
};

void press_test::check_state_pressed_sends_and_close_ends() {
    const QString program = qEnvironmentVariable("ORVO_CONSOLE");
    QVERIFY2(QFileInfo::exists(program), "ORVO_CONSOLE names no program");

    fake_register reg;
    reg.script({action::read_request(), action::send(state_answer), action::close()});

    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "windows");
    console.setProcessEnvironment(environment);
    console.setProgram(program);
    console.setArguments({"--host", "127.0.0.1", "--port",
                          QString::fromStdU16String(reg.port_text()), "--key", "demo"});
    console.start();
    QVERIFY(console.waitForStarted());

    const auto process = static_cast<DWORD>(console.processId());
    HWND form = nullptr;
    QVERIFY2(QTest::qWaitFor([&] { return (form = find_form(process)) != nullptr; }, promptly_ms),
             "the program showed no window");
    // The first paint ends the start: until then a click may land nowhere.
    QTest::qWait(500);
    click(form, check_state_x, check_state_y);
    QVERIFY2(reg.wait_for_requests(1, 10s), "the program sent no request");
    const std::string request = reg.last_request();
    QVERIFY2(request.rfind("POST /apicheck HTTP/1.0\r\n", 0) == 0, request.c_str());
    QVERIFY2(request.size() >= 8 && request.substr(request.size() - 8) == "key=demo",
             request.c_str());

    PostMessageW(form, WM_CLOSE, 0, 0);
    QVERIFY2(console.waitForFinished(promptly_ms), "still running after the close");
    QVERIFY2(console.exitStatus() == QProcess::NormalExit && console.exitCode() == 0,
             qPrintable("exit code " + QString::number(console.exitCode())));
}

QTEST_GUILESS_MAIN(press_test)
#include "press_test.moc"
