#include <QApplication>

#include <cstdio>
#include <optional>

#include "form/Unit1.h"
#include "form/console_icon.h"
#include "platform/parent_console.h"
#include "start_options.h"

namespace {

constexpr int usage_error = 64;

QStringList arguments_of(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Help and version print and end the program; a full disk is a failure.
std::optional<int> answered_in_text(const start_options& options) {
    QString text;
    if (options.what == start_options::action::show_help)
        text = start_options_help();
    else if (options.what == start_options::action::show_version)
        text = QStringLiteral("orvo-console " ORVO_VERSION "\n");
    else
        return std::nullopt;
    reach_parent_console();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Help and version need no display, so they are answered before the
    // toolkit starts. A command line that cannot be read yet may hold the
    // toolkit's own options (-platform ...): it is read again once the
    // toolkit has taken those.
    try {
        if (const auto status = answered_in_text(read_start_options(arguments_of(argc, argv))))
            return *status;
    } catch (const start_option_error&) {
    }

    QApplication application(argc, argv);
    start_options options;
    try {
        options = read_start_options(QCoreApplication::arguments());
    } catch (const start_option_error& error) {
        reach_parent_console();
        std::fprintf(stderr, "orvo-console: %s\nTry 'orvo-console --help'.\n", error.what());
        return usage_error;
    }
    if (const auto status = answered_in_text(options)) return *status;

    QApplication::setWindowIcon(console_icon());
    // Closing the window during a request ends the loop at once; the form's
    // end stops the request and waits the moment its worker needs to end.
    TForm1 form;
    form.fill_connection(options.fields);
    form.show();
    return application.exec();
}
