// Makes the README's picture of the window: the real form, pointed at a fake
// register on 127.0.0.1, after one button press, grabbed to a PNG file.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVariant>

#include <cstdio>

#include "Unit1.h"
#include "fake_register.h"

namespace {

const char shifts_body[] =
    "[{\"id\":1,\"opened\":\"2024-03-01 09:00\",\"closed\":\"2024-03-01 21:00\"},"
    "{\"id\":2,\"opened\":\"2024-03-02 09:00\",\"closed\":null}]";

int fail(const char* why)
{
    std::fprintf(stderr, "window_screenshot: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return fail("usage: window_screenshot OUTPUT.png");

    orvo::test::fake_register fake;
    fake.answer(orvo::test::http_answer("HTTP/1.1 200 OK", shifts_body,
                                        "application/json; charset=utf-8"));

    TForm1 form;
    auto* ip = form.findChild<QLineEdit*>(QStringLiteral("orvo_ip"));
    auto* port = form.findChild<QLineEdit*>(QStringLiteral("orvo_port"));
    auto* key = form.findChild<QLineEdit*>(QStringLiteral("orvo_api_key"));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("get_shifts_button"));
    auto* response = form.findChild<QWidget*>(QStringLiteral("response"));
    if (!ip || !port || !key || !button || !response)
        return fail("a control of the window is missing");

    ip->setText(QStringLiteral("127.0.0.1"));
    port->setText(QString::fromStdU16String(fake.port_text()));
    key->setText(QStringLiteral("demo-key"));
    // The window's default address is a real register's; a press must only
    // ever reach the fake one.
    if (ip->text() != QStringLiteral("127.0.0.1"))
        return fail("orvo_ip does not hold 127.0.0.1");

    // Without a window manager nobody activates the window, and an inactive
    // window draws its focus and selection in the dimmed palette.
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form))
        return fail("the window was never shown");
    (void)QTest::qWaitForWindowActive(&form);

    button->click();
    if (fake.last_request().rfind("POST /dump/table/shifts ", 0) != 0)
        return fail("the fake register got no request for the shifts");
    if (response->property("plainText").toString() != QString::fromUtf8(shifts_body))
        return fail("the response box does not show the register's answer");

    QApplication::processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return fail("cannot write the picture");
    return 0;
}
