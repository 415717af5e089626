// The window's figures beside a bare Qt window in the same run:
//   window_bench show          10 MB shown: set the text, until the paint of
//                              `response` ends; ours and a bare QPlainTextEdit
//   window_bench one-line      10 MB of JSON in one line shown by ours, beside
//                              the same JSON in short lines in a bare
//                              QPlainTextEdit
//   window_bench memory        peak memory above idle for showing 10 MB, in
//                              bytes per character, each case in a fresh
//                              process: ours with the one-line JSON, a bare
//                              QPlainTextEdit with the short lines
//   window_bench start         process start to first paint, ours and a bare
//                              window with the same controls, texts and
//                              places made in code, also in the designed font
//   window_bench error_box     the error box for a failure quoting a 64 MiB
//                              body, from the failure to the box's first
//                              paint; its goal is absolute (200 ms), printed
//                              as a peer line; a bare QMessageBox with the
//                              box's 2,000 characters beside it
//   window_bench handoff       one check_state through the window (press to
//                              response shown) and a direct call, both
//                              against the same loopback register
// Prints "name value" lines: medians in microseconds, memory in bytes per
// character, "void" where ours and the peer did not show the same text.
// Runs offscreen.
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
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "answers.h"
#include "boxes/error_report.h"
#include "form/Unit1.h"
#include "form/design_font.h"
#include "form/text_boundary.h"
#include "loopback_server.h"
#include "requests/request_progress.h"
#include "text/charset_conversion.h"
#include "text_view/exact_text_edit.h"
#include "text_view/response_box.h"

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

// One control of the window as a bare program makes it: its kind, place and
// text.
struct control_shape {
    std::string kind;
    QRect rect;
    QString text;
};

std::vector<control_shape> controls_of(const QWidget& window) {
    std::vector<control_shape> shapes;
    for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<const QLabel*>(w))
            shapes.push_back({"label", w->geometry(), label->text()});
        else if (auto* button = qobject_cast<const QPushButton*>(w))
            shapes.push_back({"button", w->geometry(), button->text()});
        else if (auto* line = qobject_cast<const QLineEdit*>(w))
            shapes.push_back({"line", w->geometry(), line->text()});
        else if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
            shapes.push_back({"text", w->geometry(), text->toPlainText()});
        else
            shapes.push_back({"other", w->geometry(), {}});
    }
    return shapes;
}

bool operator==(const control_shape& a, const control_shape& b) {
    return a.kind == b.kind && a.rect == b.rect && a.text == b.text;
}

// A plain window with the same controls, texts and places, made in code.
void fill_bare(QWidget& window, const std::vector<control_shape>& shapes) {
    for (const control_shape& shape : shapes) {
        QWidget* w = nullptr;
        if (shape.kind == "label")
            w = new QLabel(shape.text, &window);
        else if (shape.kind == "button")
            w = new QPushButton(shape.text, &window);
        else if (shape.kind == "line")
            w = new QLineEdit(shape.text, &window);
        else if (shape.kind == "text")
            w = new QPlainTextEdit(shape.text, &window);
        else
            throw std::runtime_error("a control the bare window cannot make");
        w->setGeometry(shape.rect);
    }
}

// The shapes as arguments for a child, six per control, and back.
std::vector<std::string> as_args(const std::vector<control_shape>& shapes) {
    std::vector<std::string> args;
    for (const control_shape& shape : shapes) {
        args.push_back(shape.kind);
        const QRect& r = shape.rect;
        for (int v : {r.x(), r.y(), r.width(), r.height()}) args.push_back(std::to_string(v));
        args.push_back(shape.text.toStdString());
    }
    return args;
}

std::vector<control_shape> from_args(int argc, char** argv, int first) {
    std::vector<control_shape> shapes;
    for (int i = first; i + 6 <= argc; i += 6)
        shapes.push_back({argv[i],
                          QRect(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                                std::atoi(argv[i + 3]), std::atoi(argv[i + 4])),
                          QString::fromStdString(argv[i + 5])});
    return shapes;
}

// One record of a register's JSON answer, Cyrillic and ASCII mixed.
constexpr char kRecord[] =
    "{\"name\":\"Хлеб ржаной, 500 г\",\"price\":4500,\"cashier\":\"Иванова А.\"}";

// A JSON array of about kLargeBody bytes of UTF-8 as the client hands it over,
// its records joined by separator: "," gives one line of compact JSON, ",\n"
// the same records in short lines.
std::u16string json_array(const std::string& separator) {
    const std::string record = kRecord;
    const std::size_t records = (orvo::bench::kLargeBody - 2) / (record.size() + 1);
    std::string utf8 = "[";
    utf8.reserve(records * (record.size() + separator.size()) + 2);
    for (std::size_t i = 0; i < records; ++i) {
        if (i) utf8 += separator;
        utf8 += record;
    }
    utf8 += ']';
    return orvo::detail::decode_charset("UTF-8", utf8);
}

// The figures take the same text in one line and in short lines.
const std::string kOneLine = ",";
const std::string kShortLines = ",\n";

// What a QPlainTextEdit shows, its line breaks as LF.
QString bare_text(const QPlainTextEdit& edit) {
    return edit.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString ours_text(const exact_text_edit& response) { return response.text(); }

QString without_breaks(QString text) { return text.remove(u'\n'); }

struct show_times {
    double ours;
    double bare;
    QString ours_shown;  // what each box held after the last show
    QString bare_shown;
};

// Ours in the window and a bare QPlainTextEdit of the response box's size
// take turns showing their texts, each timed until its box is painted. Two
// texts of each, so that every show really changes what is shown.
show_times time_shows(const std::u16string (&ours_texts)[2],
                      const std::u16string (&bare_texts)[2]) {
    TForm1 form;
    form.show();
    auto* response = form.findChild<exact_text_edit*>("response");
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
        auto start = now_ns();
        show_response(*response, ours_texts[i % 2]);
        ours_watch.until_painted();
        ours.push_back(static_cast<double>(now_ns() - start) / 1e3);

        start = now_ns();
        bare->setPlainText(to_qstring(bare_texts[i % 2]));
        bare_watch.until_painted();
        peer.push_back(static_cast<double>(now_ns() - start) / 1e3);
    }
    return {median(ours), median(peer), ours_text(*response), bare_text(*bare)};
}

void show_figure() {
    const std::string utf8 = orvo::bench::cyrillic_text(orvo::bench::kLargeBody);
    const std::u16string texts[2] = {orvo::detail::decode_charset("UTF-8", utf8),
                                     orvo::detail::decode_charset("UTF-8", "#" + utf8)};
    const show_times times = time_shows(texts, texts);
    const QString last = to_qstring(texts[(kShows - 1) % 2]);
    if (times.ours_shown != last || times.bare_shown != last) {
        std::fprintf(stderr, "show: ours and the bare edit do not show the same text\n");
        std::printf("window/show/ours void\nwindow/show/bare void\n");
        return;
    }
    std::printf("window/show/ours %.0f\nwindow/show/bare %.0f\n", times.ours, times.bare);
}

// Ours shows one line of JSON, the peer the same records in short lines: the
// shape a register usually sends against the shape a plain edit handles best.
void one_line_figure() {
    const std::u16string one_line[2] = {json_array(kOneLine), u"#" + json_array(kOneLine)};
    const std::u16string short_lines[2] = {json_array(kShortLines), u"#" + json_array(kShortLines)};
    const show_times times = time_shows(one_line, short_lines);
    const int last = (kShows - 1) % 2;
    if (times.ours_shown != to_qstring(one_line[last]) ||
        times.bare_shown != to_qstring(short_lines[last]) ||
        without_breaks(times.bare_shown) != times.ours_shown) {
        std::fprintf(stderr, "one-line: ours and the bare edit do not show the same text\n");
        std::printf("window/one_line/ours void\nwindow/one_line/bare void\n");
        return;
    }
    std::printf("window/one_line/ours %.0f\nwindow/one_line/bare %.0f\n", times.ours, times.bare);
}

long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    throw std::runtime_error("no " + prefix + " in /proc/self/status");
}

// Child: the window idle and the text in hand, then the peak of the resident
// memory while the text is shown, in bytes per character of the text.
int peak_memory(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string which = argv[2];
    std::unique_ptr<QWidget> window;
    QPlainTextEdit* box = nullptr;
    exact_text_edit* response = nullptr;
    if (which == "ours") {
        window = std::make_unique<TForm1>();
        box = response = window->findChild<exact_text_edit*>("response");
        if (!response) throw std::runtime_error("no response box in the window");
    } else {
        window = std::make_unique<QWidget>();
        window->resize(529, 442);
        box = new QPlainTextEdit(window.get());
        box->setGeometry(8, 239, 513, 67);
    }
    paint_watch watch(*box->viewport());
    window->show();
    watch.until_painted();

    const std::u16string text = json_array(which == "ours" ? kOneLine : kShortLines);
    // Resets the peak to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long idle_kb = status_kb("VmRSS");
    if (response)
        show_response(*response, text);
    else
        box->setPlainText(to_qstring(text));
    watch.until_painted();
    const long peak_kb = status_kb("VmHWM");

    const QString shown = response ? ours_text(*response) : bare_text(*box);
    if (shown != to_qstring(text)) {
        std::printf("void\n");
        return 0;
    }
    std::printf("%.2f\n", double(peak_kb - idle_kb) * 1024 / double(text.size()));
    return 0;
}

// Runs this program with args and returns what it printed.
std::string child_output(const std::vector<std::string>& args);

void memory_figure(const char* self) {
    const std::string ours = child_output({self, "peak", "ours"});
    const std::string bare = child_output({self, "peak", "bare"});
    std::printf("window/memory/ours %s\nwindow/memory/bare %s\n", ours.c_str(), bare.c_str());
}

// Child: shows one window and prints the clock at the end of its first paint.
// A bare window takes its size and then its controls from the arguments.
int first_paint(int argc, char** argv) {
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    const std::string which = argv[2];
    if (which == "ours") {
        window = std::make_unique<TForm1>();
    } else {
        if (argc < 5) return 2;
        window = std::make_unique<QWidget>();
        window->resize(std::atoi(argv[3]), std::atoi(argv[4]));
        // The same window in the form's designed font: what is left of the
        // gap once the font is paid for on both sides.
        if (which == "bare-font") apply_design_font(*window);
        fill_bare(*window, from_args(argc, argv, 5));
    }
    paint_watch watch(*window);
    window->show();
    watch.until_painted();
    std::printf("%lld\n", static_cast<long long>(now_ns()));
    return 0;
}

// Runs this program with args; returns when it started and what it printed.
std::pair<std::int64_t, std::string> run_child(const std::vector<std::string>& args) {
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
        throw std::runtime_error(args[1] + " child failed");
    std::string printed(buffer, std::size_t(got));
    while (!printed.empty() && printed.back() == '\n') printed.pop_back();
    return {start, printed};
}

std::string child_output(const std::vector<std::string>& args) { return run_child(args).second; }

double spawn_until_first_paint(const std::vector<std::string>& args) {
    const auto [start, printed] = run_child(args);
    return static_cast<double>(std::atoll(printed.c_str()) - start) / 1e3;
}

void start_figure(const char* self) {
    std::vector<control_shape> shapes;
    QSize size;
    {
        TForm1 form;
        shapes = controls_of(form);
        size = form.size();
        // The bare window must show what ours shows, or the figure is void.
        QWidget bare;
        fill_bare(bare, shapes);
        if (controls_of(bare) != shapes) {
            std::fprintf(stderr, "start: the bare window does not show what ours shows\n");
            std::printf(
                "window/start/ours void\nwindow/start/bare void\nwindow/start/bare_font void\n");
            return;
        }
    }
    const std::vector<std::string> ours{self, "first-paint", "ours"};
    const auto bare = [&](const char* kind) {
        std::vector<std::string> args{self, "first-paint", kind, std::to_string(size.width()),
                                      std::to_string(size.height())};
        const std::vector<std::string> controls = as_args(shapes);
        args.insert(args.end(), controls.begin(), controls.end());
        return args;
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
        report_error(owner, "Orvo-console - 127.0.0.1:8080", failure);
        ours.push_back(static_cast<double>(closer.painted_ns - start) / 1e3);

        close_after_paint bare_closer;
        start = now_ns();
        QMessageBox box(QMessageBox::Critical, "Orvo-console",
                        QString::fromStdString(failure.message().substr(0, 2000)), QMessageBox::Ok,
                        &owner);
        box.exec();
        bare.push_back(static_cast<double>(bare_closer.painted_ns - start) / 1e3);
    }
    std::printf(
        "window/error_box/ours %.0f\nwindow/error_box/goal %.0f\n"
        "window/error_box/bare_2000 %.0f\n",
        median(ours), kBoxGoalUs, median(bare));
}

void handoff_figure() {
    const std::string body = "{\"state\":\"ok\"}";
    orvo::bench::loopback_server server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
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
    // The same call the window makes, with a stop token and an observer, on
    // the calling thread: what is left between the two is the hand-off.
    const auto direct = [&] {
        request_progress progress;
        std::stop_source stop;
        return orvo::check_state(u"127.0.0.1", server.port_text(), u"", stop.get_token(),
                                 progress.observer());
    };
    press();
    if (response->toPlainText() != QString::fromStdString(body) ||
        direct() != std::u16string(body.begin(), body.end()))
        throw std::runtime_error("the window and the direct call disagree");

    // The floor of any hand-off: the same direct call on a bare worker
    // thread, woken by a condition variable, its end awaited by spinning.
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool ending = false;
    std::thread worker([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return job || ending; });
            if (!job) return;
            auto next = std::move(job);
            job = nullptr;
            lock.unlock();
            next();
            lock.lock();
        }
    });
    const auto on_worker = [&] {
        std::atomic<bool> done{false};
        {
            const std::lock_guard lock(mutex);
            job = [&] {
                direct();
                done = true;
            };
        }
        wake.notify_one();
        while (!done) std::this_thread::yield();
    };

    std::vector<double> ours, peer, bare_worker;
    for (int i = 0; i < kHandoffs; ++i) {
        auto start = now_ns();
        press();
        ours.push_back(static_cast<double>(now_ns() - start) / 1e3);
        start = now_ns();
        direct();
        peer.push_back(static_cast<double>(now_ns() - start) / 1e3);
        start = now_ns();
        on_worker();
        bare_worker.push_back(static_cast<double>(now_ns() - start) / 1e3);
    }
    {
        const std::lock_guard lock(mutex);
        ending = true;
    }
    wake.notify_one();
    worker.join();
    std::printf(
        "window/handoff/ours %.1f\nwindow/handoff/direct %.1f\n"
        "window/handoff/bare_worker %.1f\n",
        median(ours), median(peer), median(bare_worker));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first-paint" && argc > 2) return first_paint(argc, argv);
    if (mode == "peak" && argc > 2) return peak_memory(argc, argv);
    QApplication app(argc, argv);
    if (mode == "show" || mode.empty()) show_figure();
    if (mode == "one-line" || mode.empty()) one_line_figure();
    if (mode == "memory" || mode.empty()) memory_figure(argv[0]);
    if (mode == "start" || mode.empty()) start_figure(argv[0]);
    if (mode == "error_box" || mode.empty()) error_box_figure();
    if (mode == "handoff" || mode.empty()) handoff_figure();
    return 0;
}
