// The window's figures beside a bare Qt window in the same run:
//   window_bench show          10 MB shown: set the text, until the paint of
//                              `response` ends; ours and a bare QPlainTextEdit
//   window_bench start         process start to first paint, ours and a bare
//                              window with as many widgets of each kind, also
//                              in the form's designed font
// Prints "name median_us" lines. Runs offscreen.
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first-paint" && argc > 2) return first_paint(argc, argv);
    QApplication app(argc, argv);
    if (mode == "show" || mode.empty()) show_figure();
    if (mode == "start" || mode.empty()) start_figure(argv[0]);
    return 0;
}
