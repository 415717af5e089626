// Makes the README's pictures of the window: the real form, pointed at a fake
// register on 127.0.0.1 at the design's port 8080, grabbed to PNG files once
// after Get shifts was answered, and once while Get items waits for the rest
// of a long answer. Every pixel comes from fixed inputs, so a picture changes
// only when the window does.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVariant>

#include <cstdio>
#include <exception>
#include <memory>

#include "fake_register.h"
#include "form/Unit1.h"

namespace {

constexpr std::uint16_t design_port = 8080;

const char shifts_body[] =
    "[{\"id\":1,\"opened\":\"2024-03-01 09:00\",\"closed\":\"2024-03-01 21:00\"},"
    "{\"id\":2,\"opened\":\"2024-03-02 09:00\",\"closed\":null}]";

// A long answer of which the register has sent the head and 4 KiB, then
// nothing more.
const std::string items_begun =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
    "Content-Length: 10240\r\n\r\n" +
    std::string(4096, ' ');

int fail(const char* why) {
    std::fprintf(stderr, "window_screenshot: %s\n", why);
    return 1;
}

// The waiting panel's clock reads exactly one second: the same picture on
// every run.
bool waiting_one_second(QWidget& response) {
    QWidget* panel = response.findChild<QWidget*>(QStringLiteral("waiting"));
    if (!panel) return false;
    for (auto* label : panel->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("1.0 s")) return true;
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) return fail("usage: window_screenshot ANSWERED.png WAITING.png");

    std::unique_ptr<orvo::test::fake_register> fake;
    try {
        fake = std::make_unique<orvo::test::fake_register>(design_port);
    } catch (const std::exception&) {
        return fail(
            "port 8080 is taken here; scripts/screenshot runs this in a network of its own");
    }
    fake->answer(
        orvo::test::http_answer("HTTP/1.1 200 OK", shifts_body, "application/json; charset=utf-8"));

    TForm1 form;
    auto* ip = form.findChild<QLineEdit*>(QStringLiteral("orvo_ip"));
    auto* port = form.findChild<QLineEdit*>(QStringLiteral("orvo_port"));
    auto* key = form.findChild<QLineEdit*>(QStringLiteral("orvo_api_key"));
    auto* shifts = form.findChild<QPushButton*>(QStringLiteral("get_shifts_button"));
    auto* items = form.findChild<QPushButton*>(QStringLiteral("get_items_button"));
    auto* response = form.findChild<QWidget*>(QStringLiteral("response"));
    if (!ip || !port || !key || !shifts || !items || !response)
        return fail("a control of the window is missing");

    ip->setText(QStringLiteral("127.0.0.1"));
    key->setText(QStringLiteral("demo-key"));
    // The window's default address is a real register's; a press must only
    // ever reach the fake one.
    if (ip->text() != QStringLiteral("127.0.0.1") || port->text() != QStringLiteral("8080"))
        return fail("the window does not point at 127.0.0.1:8080");

    // Without a window manager nobody activates the window, and an inactive
    // window draws its focus and selection in the dimmed palette.
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) return fail("the window was never shown");
    (void)QTest::qWaitForWindowActive(&form);

    shifts->click();
    if (!QTest::qWaitFor([&] {
            return fake->requests().size() == 1 &&
                   response->property("plainText").toString() == QString::fromUtf8(shifts_body);
        }))
        return fail("the response box does not show the register's answer");
    if (fake->last_request().rfind("POST /dump/table/shifts ", 0) != 0)
        return fail("the fake register got no request for the shifts");
    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return fail("cannot write the first picture");

    fake->script({orvo::test::action::read_request(), orvo::test::action::send(items_begun),
                  orvo::test::action::hold()});
    items->click();
    if (!QTest::qWaitFor([&] { return waiting_one_second(*response); }, 5000))
        return fail("the window shows no wait");
    if (!form.grab().save(QString::fromLocal8Bit(argv[2]), "PNG"))
        return fail("cannot write the second picture");
    // Closing the form stops the request still waiting.
    return 0;
}
