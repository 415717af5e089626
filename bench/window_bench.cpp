// The window's figures beside a bare Qt window in the same run:
//   window_bench show          10 MB shown: set the text, until the paint of
//                              `response` ends; ours and a bare QPlainTextEdit
//   window_bench start         process start to first paint, ours and a bare
//                              window with as many widgets of each kind, also
//                              in the form's designed font
//   window_bench error_box     the error box for a failure quoting a 64 MiB
//                              body, from the failure to the box's first
//                              paint; its goal is absolute (200 ms), printed
//                              as a peer line; a bare QMessageBox with the
//                              box's 2,000 characters beside it
//   window_bench handoff       one check_state through the window (press to
//                              response shown) and a direct call, both
//                              against the same loopback register
// Prints "name median_us" lines. Runs offscreen.
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Unit1.h"
#include "answers.h"
#include "charset_conversion.h"
#include "design_font.h"
#include "error_report.h"
#include "loopback_server.h"
#include "response_box.h"

extern char** environ;

namespace {

constexpr int kShows = 7;
constexpr int kStarts = 25;

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Notes a paint of the watched widget; the paint itself runs right after.
class paint_watch : public QObject {
public:
    explicit paint_watch(QWidget& w) : widget_(w) { widget_.installEventFilter(this); }
    ~paint_watch() override { widget_.removeEventFilter(this); }

    // Runs events until the watched widget was painted; painting ends before
    // processEvents returns.
    void until_painted() {
        painted_ = false;
        while (!painted_) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted_ = true;
        return false;
    }

private:
    QWidget& widget_;
    bool painted_ = false;
};

struct kinds {
    int labels = 0, line_edits = 0, text_edits = 0, buttons = 0, width = 0, height = 0;
};

kinds kinds_of(const TForm1& form) {
    kinds k;
    k.labels = int(form.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size());
    k.line_edits = int(form.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size());
    k.text_edits = int(form.findChildren<QPlainTextEdit*>(Qt::FindDirectChildrenOnly).size());
    k.buttons = int(form.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size());
    k.width = form.width();
    k.height = form.height();
    return k;
}

// A plain window with the same widgets, each at its own place in a grid.
void fill_bare(QWidget& window, const kinds& k) {
    window.resize(k.width, k.height);
    int slot = 0;
    const auto place = [&](QWidget* w) {
        w->setGeometry(8 + (slot % 4) * 128, 8 + (slot / 4) * 32, 120, 24);
        ++slot;
    };
    for (int i = 0; i < k.labels; ++i) place(new QLabel("Label", &window));
    for (int i = 0; i < k.line_edits; ++i) place(new QLineEdit(&window));
    for (int i = 0; i < k.buttons; ++i) place(new QPushButton("Button", &window));
    for (int i = 0; i < k.text_edits; ++i)
        (new QPlainTextEdit(&window))->setGeometry(8, 8 + (slot / 4 + 1 + i * 3) * 32, 500, 90);
}

void show_figure() {
    // Two texts, so that each setting really changes what is shown.
    const std::string utf8 = orvo::bench::cyrillic_text(orvo::bench::kLargeBody);
    const std::u16string texts[2] = {orvo::detail::decode_charset("UTF-8", utf8),
                                     orvo::detail::decode_charset("UTF-8", "#" + utf8)};

    TForm1 form;
    form.show();
    auto* response = form.findChild<QPlainTextEdit*>("response");
    if (!response) throw std::runtime_error("no response box in the window");

    QWidget bare_window;
    bare_window.resize(form.size());
    auto* bare = new QPlainTextEdit(&bare_window);
    bare->setGeometry(response->geometry());
    bare_window.show();

    paint_watch ours_watch(*response->viewport());
    paint_watch bare_watch(*bare->viewport());
    ours_watch.until_painted();
    bare_watch.until_painted();

    std::vector<double> ours, peer;
    for (int i = 0; i < kShows; ++i) {
        const std::u16string& text = texts[i % 2];
        auto start = now_ns();
        show_response(*response, text);
        ours_watch.until_painted();
        ours.push_back(static_cast<double>(now_ns() - start) / 1e3);

        start = now_ns();
        bare->setPlainText(QString::fromUtf16(text.data(), qsizetype(text.size())));
        bare_watch.until_painted();
        peer.push_back(static_cast<double>(now_ns() - start) / 1e3);
    }
    std::printf("window/show/ours %.0f\nwindow/show/bare %.0f\n", median(ours), median(peer));
}

// Child: shows one window and prints the clock at the end of its first paint.
int first_paint(int argc, char** argv) {
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (std::string(argv[2]) == "ours") {
        window = std::make_unique<TForm1>();
    } else {
        window = std::make_unique<QWidget>();
        kinds k;
        if (argc < 9) return 2;
        k.labels = std::atoi(argv[3]);
        k.line_edits = std::atoi(argv[4]);
        k.text_edits = std::atoi(argv[5]);
        k.buttons = std::atoi(argv[6]);
        k.width = std::atoi(argv[7]);
        k.height = std::atoi(argv[8]);
        fill_bare(*window, k);
        // The same window in the form's designed font: what is left of the
        // gap once the font is paid for on both sides.
        if (std::string(argv[2]) == "bare-font") apply_design_font(*window);
    }
    paint_watch watch(*window);
    window->show();
    watch.until_painted();
    std::printf("%lld\n", static_cast<long long>(now_ns()));
    return 0;
}

double spawn_until_first_paint(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = now_ns();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("posix_spawn");
    char buffer[64] = {};
    const ssize_t got = read(out[0], buffer, sizeof buffer - 1);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("first paint child failed");
    return static_cast<double>(std::atoll(buffer) - start) / 1e3;
}

void start_figure(const char* self) {
    kinds k;
    {
        TForm1 form;
        k = kinds_of(form);
    }
    const std::vector<std::string> ours{self, "first-paint", "ours"};
    const auto bare = [&](const char* kind) {
        return std::vector<std::string>{self,
                                        "first-paint",
                                        kind,
                                        std::to_string(k.labels),
                                        std::to_string(k.line_edits),
                                        std::to_string(k.text_edits),
                                        std::to_string(k.buttons),
                                        std::to_string(k.width),
                                        std::to_string(k.height)};
    };
    std::vector<double> ours_us, bare_us, bare_font_us;
    for (int i = 0; i < kStarts; ++i) {
        ours_us.push_back(spawn_until_first_paint(ours));
        bare_us.push_back(spawn_until_first_paint(bare("bare")));
        bare_font_us.push_back(spawn_until_first_paint(bare("bare-font")));
    }
    std::printf("window/start/ours %.0f\nwindow/start/bare %.0f\nwindow/start/bare_font %.0f\n",
                median(ours_us), median(bare_us), median(bare_font_us));
}


// The error box's figure and the window's request hand-off.
constexpr int kBoxes = 7;
constexpr int kHandoffs = 300;
constexpr double kBoxGoalUs = 200'000;

// Accepts each dialog as soon as it has painted once, noting the time.
class close_after_paint : public QObject {
public:
    close_after_paint() { QCoreApplication::instance()->installEventFilter(this); }
    ~close_after_paint() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::int64_t painted_ns = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (e->type() == QEvent::Paint && dialog && painted_ns == 0) {
            // Queued: runs once this round of painting is over.
            QMetaObject::invokeMethod(
                dialog,
                [this, dialog] {
                    painted_ns = now_ns();
                    dialog->accept();
                },
                Qt::QueuedConnection);
            painted_ns = -1;
        }
        return false;
    }
};

void error_box_figure() {
    // A 400 answer's body of 64 MiB in lines, quoted by the conversion error.
    std::string body;
    const std::string line = "<p>an error page of a register, line after line</p>\n";
    while (body.size() < (64u << 20)) body += line;
    const orvo::conversion_error failure(body);
    body.clear();
    body.shrink_to_fit();

    QWidget owner;
    owner.resize(529, 442);
    owner.show();
    std::vector<double> ours, bare;
    for (int i = 0; i < kBoxes; ++i) {
        close_after_paint closer;
        auto start = now_ns();
        report_error(owner, failure);
        ours.push_back(static_cast<double>(closer.painted_ns - start) / 1e3);

        close_after_paint bare_closer;
        start = now_ns();
        QMessageBox box(QMessageBox::Critical, "Orvo-console",
                        QString::fromStdString(failure.message().substr(0, 2000)), QMessageBox::Ok,
                        &owner);
        box.exec();
        bare.push_back(static_cast<double>(bare_closer.painted_ns - start) / 1e3);
    }
    std::printf("window/error_box/ours %.0f\nwindow/error_box/goal %.0f\n"
                "window/error_box/bare_2000 %.0f\n",
                median(ours), kBoxGoalUs, median(bare));
}

void handoff_figure() {
    const std::string body = "{\"state\":\"ok\"}";
    orvo::bench::loopback_server server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                        "Content-Length: " + std::to_string(body.size()) +
                                        "\r\n\r\n" + body);
    TForm1 form;
    form.show();
    auto* ip = form.findChild<QLineEdit*>("orvo_ip");
    auto* port = form.findChild<QLineEdit*>("orvo_port");
    auto* button = form.findChild<QPushButton*>("check_state_button");
    auto* response = form.findChild<QPlainTextEdit*>("response");
    if (!ip || !port || !button || !response) throw std::runtime_error("a control is missing");
    ip->setText("127.0.0.1");
    port->setText(QString::fromStdU16String(server.port_text()));

    // Press to response shown: the busy cursor goes when the answer is in
    // the box. The button's click signal is the press, without the
    // repaint of a button pushed down and up.
    const auto press = [&] {
        emit button->clicked();
        while (QApplication::overrideCursor())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const auto direct = [&] { return orvo::check_state(u"127.0.0.1", server.port_text(), u""); };
    press();
    if (response->toPlainText() != QString::fromStdString(body) ||
        direct() != std::u16string(body.begin(), body.end()))
        throw std::runtime_error("the window and the direct call disagree");

    std::vector<double> ours, peer;
    for (int i = 0; i < kHandoffs; ++i) {
        auto start = now_ns();
        press();
        ours.push_back(static_cast<double>(now_ns() - start) / 1e3);
        start = now_ns();
        direct();
        peer.push_back(static_cast<double>(now_ns() - start) / 1e3);
    }
    std::printf("window/handoff/ours %.1f\nwindow/handoff/direct %.1f\n", median(ours),
                median(peer));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first-paint" && argc > 2) return first_paint(argc, argv);
    QApplication app(argc, argv);
    if (mode == "show" || mode.empty()) show_figure();
    if (mode == "start" || mode.empty()) start_figure(argv[0]);
    if (mode == "error_box" || mode.empty()) error_box_figure();
    if (mode == "handoff" || mode.empty()) handoff_figure();
    return 0;
}
