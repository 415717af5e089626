// The console's command line: what it puts into the window's connection
// fields, what it leaves as designed, and what the program answers in text.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

#include "form/Unit1.h"
#include "form_support.h"
#include "start_options.h"

namespace {

// These three have to match what setupUi() gives the connection edits. When the design changes,
// they change with it, or rows that leave a field out fail.
const QString designed_host = "192.168.0.1";
const QString designed_port = "8080";
const QString designed_key = "";

// Every edit's text by name, after the window was filled from arguments.
QMap<QString, QString> texts_after(const QStringList& arguments) {
    // The form is built but not shown; its edits hold their texts as soon as the constructor is
    // done.
    TForm1 form;
    // The parser gets the program's name as the first entry, as in argv, so the arguments under
    // test start at index 1.
    form.fill_connection(read_start_options(QStringList{"orvo-console"} + arguments).fields);
    QMap<QString, QString> texts;
    // An edit nested inside another widget is left out here, which keeps the count in
    // other_inputs_as_designed() to the form's own edits.
    for (const QLineEdit* edit : form.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        texts[edit->objectName()] = edit->text();
    for (const QPlainTextEdit* edit :
         form.findChildren<QPlainTextEdit*>(Qt::FindDirectChildrenOnly))
        texts[edit->objectName()] = edit->toPlainText();
    return texts;
}

// Text the program writes ends its lines as the system does.
QString in_lines_of_the_system(QString text) {
#ifdef Q_OS_WIN
    // QProcess hands over the raw bytes, so the expectation gets the CR, not the output. Rows must
    // use a bare "\n": a "\r\n" in one would become "\r\r\n".
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
#endif
    return text;
}

// An unset variable gives an empty string, which program() reports before it starts anything.
QString console_program() { return qEnvironmentVariable("ORVO_CONSOLE"); }

}  // namespace

// Qt Test pairs the slots by name: it calls fields_data() first, then fields() once for each row.
// A renamed test needs its _data slot renamed too, or QFETCH finds no data.
class start_options_test : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void other_inputs_as_designed();
    void actions_data();
    void actions();
    void refused_data();
    void refused();
    void program_data();
    void program();
};

void start_options_test::fields_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("key");
    // A plain literal goes into a QString column, because QTest's << for const char* stores a
    // QString.
    QTest::newRow("none: the design")
        << QStringList{} << designed_host << designed_port << designed_key;
    QTest::newRow("all three") << QStringList{"--host", "127.0.0.1", "--port",
                                              "18080",  "--key",     "demo"}
                               << "127.0.0.1"
                               << "18080"
                               << "demo";
    QTest::newRow("host only") << QStringList{"--host", "10.0.0.5"} << "10.0.0.5" << designed_port
                               << designed_key;
    QTest::newRow("port only") << QStringList{"--port", "9000"} << designed_host << "9000"
                               << designed_key;
    QTest::newRow("key only") << QStringList{"--key", "1234"} << designed_host << designed_port
                              << "1234";
    // Only the first = parts the name from the value, so --key=a=b gives a=b. The colons of a host
    // are left alone.
    QTest::newRow("with =") << QStringList{"--host=::1", "--port=1", "--key=a=b"} << "::1"
                            << "1"
                            << "a=b";
    // A value given as empty is not the same as no option: it clears the edit, where a missing
    // --host leaves the design's text.
    QTest::newRow("empty host given")
        << QStringList{"--host="} << "" << designed_port << designed_key;
    // The text is neither trimmed nor read as a number: the leading space and the x stay, though
    // 99999 alone is already above 65535, the highest TCP port.
    QTest::newRow("texts unchecked, as typed")
        << QStringList{"--port", " 99999x", "--key", u"ключ с пробелом"_qs} << designed_host
        << " 99999x" << u"ключ с пробелом"_qs;
    // An option that waits for its value takes the next argument whole, so -1 is the key and not
    // an unknown option.
    QTest::newRow("a value that starts with a dash")
        << QStringList{"--key", "-1"} << designed_host << designed_port << "-1";
    QTest::newRow("the last one counts")
        << QStringList{"--key", "a", "--key", "b"} << designed_host << designed_port << "b";
}

void start_options_test::fields() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, key);
    const QMap<QString, QString> texts = texts_after(arguments);
    // The keys are object names from the design, so renaming an edit there means renaming it here
    // and in other_inputs_as_designed().
    QCOMPARE(texts["orvo_ip"], host);
    QCOMPARE(texts["orvo_port"], port);
    QCOMPARE(texts["orvo_api_key"], key);
}

void start_options_test::other_inputs_as_designed() {
    QMap<QString, QString> filled = texts_after({"--host", "h", "--port", "p", "--key", "k"});
    QMap<QString, QString> designed = texts_after({});
    for (const QString name : {"orvo_ip", "orvo_port", "orvo_api_key"}) {
        // remove() returns the number of entries it took out, 0 for a name no edit has, so a
        // misspelt or renamed edit fails here.
        QVERIFY(filled.remove(name));
        QVERIFY(designed.remove(name));
    }
    // Nine direct edits less the three connection fields. Without the count two empty maps would
    // compare equal; a new edit in the design raises it.
    QCOMPARE(filled.size(), 6);
    QCOMPARE(filled, designed);
}

// The action travels as an int, which QTest columns and QCOMPARE's failure text take without
// further declarations.
void start_options_test::actions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("what");
    using action = start_options::action;
    QTest::newRow("none") << QStringList{} << int(action::open_window);
    QTest::newRow("--help") << QStringList{"--help"} << int(action::show_help);
    QTest::newRow("-h") << QStringList{"-h"} << int(action::show_help);
    QTest::newRow("--version") << QStringList{"--version"} << int(action::show_version);
    QTest::newRow("-v") << QStringList{"-v"} << int(action::show_version);
    // Help wins even when a field was read before it.
    QTest::newRow("help among fields")
        << QStringList{"--host", "h", "--help"} << int(action::show_help);
    // Here --help is the value of --key, so the window opens with that text as the key.
    QTest::newRow("--help as the key")
        << QStringList{"--key", "--help"} << int(action::open_window);
}

void start_options_test::actions() {
    QFETCH(QStringList, arguments);
    QFETCH(int, what);
    QCOMPARE(int(read_start_options(QStringList{"orvo-console"} + arguments).what), what);
}

void start_options_test::refused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // This message names the option without its dashes, while the one for a missing value keeps
    // them. The x after it is not what gets reported.
    QTest::newRow("unknown option") << QStringList{"--hots", "x"} << "Unknown option 'hots'.";
    QTest::newRow("missing value") << QStringList{"--port"} << "Missing value after '--port'.";
    QTest::newRow("an argument") << QStringList{"127.0.0.1"} << "Unexpected argument '127.0.0.1'.";
}

void start_options_test::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    try {
        read_start_options(QStringList{"orvo-console"} + arguments);
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and does not count as a refusal.
        QFAIL("taken");
    } catch (const start_option_error& error) {
        // fromStdString() reads UTF-8, so what() has to carry its message in that encoding.
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

// The built program: help and version come without a display, a bad command
// line is a usage error.
void start_options_test::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // ORVO_VERSION has to be a string literal, since the compiler joins it with the literals on
    // both sides.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "orvo-console " ORVO_VERSION "\n"
                               << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << start_options_help() << "";
    // The toolkit's own -platform and its value must not be refused as unknown, though they stand
    // before --help.
    QTest::newRow("toolkit option and --help")
        << QStringList{"-platform", "offscreen", "--help"} << 0 << start_options_help() << "";
    // 64 is EX_USAGE in the BSD sysexits.h. The complaint goes to standard error and standard
    // output stays empty.
    QTest::newRow("unknown option")
        << QStringList{"-platform", "offscreen", "--bogus"} << 64 << ""
        << "orvo-console: Unknown option 'bogus'.\nTry 'orvo-console --help'.\n";
}

void start_options_test::program() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QVERIFY2(!console_program().isEmpty(), "ORVO_CONSOLE names the program");
    QProcess program;
    // No display at all: only the toolkit option in the arguments gives one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // The xcb platform cannot start without an X display, so a program that set up its GUI before
    // answering --help would abort here. A -platform argument overrides this variable.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // Where the toolkit wants it, so it says nothing of its absence.
    const QTemporaryDir runtime;
    // QTemporaryDir makes a folder only its owner can enter, as Qt expects of this one. A warning
    // would spoil the exact match of standard error below.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    program.setProcessEnvironment(environment);
    program.start(console_program(), arguments);
    // Also false when the program could not be started, not only after 30 seconds.
    QVERIFY(program.waitForFinished(30000));
    // Compared ahead of the exit code, so a failure shows the program's own words first.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), in_lines_of_the_system(err));
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), in_lines_of_the_system(out));
    // After a crash exitCode() means nothing, so the kind of exit is checked before it.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
}

// QTEST_MAIN creates the QApplication that the form in texts_after() needs.
QTEST_MAIN(start_options_test)
#include "start_options_test.moc"
