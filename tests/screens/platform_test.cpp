// What the screens ask of the world outside: the help viewer, started for
// real, and the printed image of a calculator screen.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string_view>

#include "flow_harness.h"
#include "platform/error_line.h"
#include "platform/help_viewer.h"
#include "platform/print_system.h"
#include "platform/screen_printer.h"
#include "printing/page_printer.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;

QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Runs a tool of poppler to its end; its standard output, or nothing when it failed.
std::optional<QString> RunTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The smallest rectangle holding every pixel that clearly differs from the
// other image (text drawn twice may differ in its faintest edge pixels), or
// every pixel darker than white when other is null.
QRect Marked(const QImage& image, const QImage& other = {}) {
    QRect marked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            const bool mark =
                other.isNull() ? gray < 250 : qAbs(gray - qGray(other.pixel(x, y))) > 32;
            if (mark) {
                marked |= QRect(x, y, 1, 1);
            }
        }
    }
    return marked;
}

// How many pixels of an area are dark, as text is.
int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

// What starting the help viewer told, with PATH as given meanwhile, and the
// program's lines on standard error until then; nothing when it told nothing
// within the opener's watch and a loaded machine's margin.
struct HelpOutcome {
    Failure failure;
    QString lines;
};
std::optional<HelpOutcome> StartHelpOnPath(const QByteArray& searchPath) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", searchPath);
    std::optional<Failure> told;
    const CapturedErrors said;
    QWidget client;
    StartHelpViewer(client, [&](const Failure& failure) { told = failure; });
    qputenv("PATH", path);
    constexpr int kMarginSeconds = 30;
    if (!QTest::qWaitFor([&] { return told.has_value(); },
                         (kHelpWatchSeconds + kMarginSeconds) * 1000)) {
        return std::nullopt;
    }
    return HelpOutcome{*told, said.text()};
}

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { FailOnWarnings(); }

    void helpStartsTheViewerEachTime_data();
    void helpStartsTheViewerEachTime();
    void helpWithoutAnyViewerSaysSoOnce();
    void helpOpenerEndingIsWatched_data();
    void helpOpenerEndingIsWatched();
    void helpAdviceFollowsTheAnswer_data();
    void helpAdviceFollowsTheAnswer();
    void noPrinterAdviceFollowsTheCause_data();
    void noPrinterAdviceFollowsTheCause();
    void printFormPrintsTheScreenAsItIs_data();
    void printFormPrintsTheScreenAsItIs();
    void errorLinesShowTheirBytesHarmlessly_data();
    void errorLinesShowTheirBytesHarmlessly();

private:
    QTemporaryDir viewerFolder_;
    QString viewerRecord_;
};

// A stand-in for the desktop's viewer, found first on the PATH: it notes
// its arguments, one a line.
void PlatformTest::initTestCase() {
    QuietenOffscreenNotes();
    QVERIFY(viewerFolder_.isValid());
    viewerRecord_ = viewerFolder_.filePath(u"started"_s);
    QFile viewer(viewerFolder_.filePath(u"xdg-open"_s));
    QVERIFY(viewer.open(QIODevice::WriteOnly));
    viewer.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + viewerRecord_.toUtf8() + "'\n");
    viewer.close();
    QVERIFY(viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", viewerFolder_.path().toUtf8() + ':' + qgetenv("PATH"));
}

void PlatformTest::helpStartsTheViewerEachTime_data() {
    QTest::addColumn<QStringList>("toScreen");
    QTest::addColumn<QString>("help");
    QTest::newRow("chooser") << QStringList{kAgree} << u"config.help"_s;
    QTest::newRow("micro") << QStringList{kAgree, ChooserButton(u"micro"_s)} << u"micro.Help"_s;
    QTest::newRow("strip") << QStringList{kAgree, ChooserButton(u"strip"_s)} << u"strip.Help"_s;
}

void PlatformTest::helpStartsTheViewerEachTime() {
#ifdef Q_OS_WIN
    QSKIP("the stand-in viewer is a Linux script; Windows opens the document through its shell");
#endif
    QFETCH(QStringList, toScreen);
    QFETCH(QString, help);
    QFile::remove(viewerRecord_);

    FlowHarness run;
    run.startHelpViewer = SystemPlatform().startHelpViewer;
    run.startRun();
    const QString played = run.play(toScreen + QStringList{help, help});
    QVERIFY2(played.isEmpty(), qPrintable(played));

    QTRY_COMPARE_WITH_TIMEOUT(Lines(viewerRecord_).size(), 2, 10000);
    const QString document = HelpDocumentPath();
    QVERIFY(QFileInfo(document).isAbsolute());
    QVERIFY2(document.endsWith(u"/share/velmorad/help/velmorad.html"_s), qPrintable(document));
    QCOMPARE(Lines(viewerRecord_), QStringList(2, document));
    QCOMPARE(run.visibleMainScreen(), help.section(u'.', 0, 0));
}

// With no viewer on the PATH nothing can be started: one line says so.
// No viewer on the PATH on Linux; on Windows, whose shell is always there, a
// document missing beside the program (as beside this test) cannot be opened.
void PlatformTest::helpWithoutAnyViewerSaysSoOnce() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const std::optional<HelpOutcome> outcome = StartHelpOnPath(empty.path().toUtf8());
    QVERIFY(outcome);
    const Failure* failure = &outcome->failure;
    const QString& line = outcome->lines;
    QCOMPARE(line.count(u'\n'), 1);
#ifdef Q_OS_WIN
    const QString told = u"velmorad: the help viewer for HTML pages could not be started"_s;
#else
    const QString told = u"velmorad: the help viewer xdg-open could not be started"_s;
#endif
    QVERIFY2(line.startsWith(told), qPrintable(line));
    // The user is told too, in words that say what to do.
    QVERIFY(failure->failed());
    QVERIFY2(failure->what.starts_with("No help can be shown"), failure->what.c_str());
    QVERIFY2(failure->remedy.ends_with("then choose Help again."), failure->remedy.c_str());
}

void PlatformTest::helpOpenerEndingIsWatched_data() {
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("advice");  // a part of the remedy
    QTest::addColumn<bool>("leftRunning");
    QTest::newRow("handed to a viewer, status 0")
        << QByteArray("exit 0") << QString() << QString() << false;
    QTest::newRow("no viewer set up, status 3")
        << QByteArray("exit 3") << u"No program to show the help is set up"_s
        << u"Install a web browser"_s << false;
    QTest::newRow("the viewer failed, status 4")
        << QByteArray("exit 4")
        << u"No help can be shown: the web browser that xdg-open started for the help's HTML "
           "pages failed."_s
        << u"Start the desktop's web browser by itself"_s << false;
    QTest::newRow("the document is missing, status 2")
        << QByteArray("exit 2") << u"No help can be shown: xdg-open did not find the help"_s
        << u"Install the program again"_s << false;
    QTest::newRow("a status no row names, 1")
        << QByteArray("exit 1") << u"No help can be shown: xdg-open failed (status 1)."_s
        << u"xdg-utils"_s << false;
    QTest::newRow("the viewer keeps running")
        << QByteArray("echo $$ > \"$0.pid\"; exec sleep 300") << QString() << QString() << true;
}

// The real opener's end, as xdg-open ends on a desktop without a viewer or
// runs on as the viewer itself: a failing end is told once, with advice that
// follows its status; a viewer that runs on is told nothing and left running.
void PlatformTest::helpOpenerEndingIsWatched() {
#ifdef Q_OS_WIN
    QSKIP("Windows' shell answers at once whether it opened the document");
#else
    QFETCH(QByteArray, opener);
    QFETCH(QString, told);
    QFETCH(QString, advice);
    QFETCH(bool, leftRunning);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile script(folder.filePath(u"xdg-open"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + opener + "\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const std::optional<HelpOutcome> outcome =
        StartHelpOnPath(folder.path().toUtf8() + ':' + qgetenv("PATH"));
    QVERIFY(outcome);
    const Failure* failure = &outcome->failure;
    const QString& lines = outcome->lines;
    if (told.isEmpty()) {
        QVERIFY2(!failure->failed(), failure->what.c_str());
        QCOMPARE(lines, QString());
    } else {
        QVERIFY2(QString::fromStdString(failure->what).startsWith(told), failure->what.c_str());
        QVERIFY2(QString::fromStdString(failure->remedy).contains(advice), failure->remedy.c_str());
        QCOMPARE(lines.count(u'\n'), 1);
    }
    if (leftRunning) {
        QFile pidFile(script.fileName() + u".pid"_s);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const qint64 pid = pidFile.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        // Still there: the process itself, neither ended nor a zombie.
        QFile status(u"/proc/%1/stat"_s.arg(pid));
        QVERIFY2(status.open(QIODevice::ReadOnly), "the viewer was ended");
        const QByteArray fields = status.readAll();
        QVERIFY2(fields.contains(" (sleep) S") || fields.contains(" (sleep) R"),
                 fields.constData());
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
#endif
}

// Each row of the system's table from the opener's answer to the advice: no
// program set up, one that failed, the document missing, any other answer.
void PlatformTest::helpAdviceFollowsTheAnswer_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("advice");  // a part of the remedy
#ifdef Q_OS_WIN
    QTest::newRow("no program for HTML pages (SE_ERR_NOASSOC)")
        << int(SE_ERR_NOASSOC) << u"No program to show the help is set up"_s
        << u"Install a web browser"_s;
    QTest::newRow("a program set up in part (SE_ERR_ASSOCINCOMPLETE)")
        << int(SE_ERR_ASSOCINCOMPLETE) << u"No program to show the help is set up"_s
        << u"Choose a web browser"_s;
    QTest::newRow("the document missing (ERROR_FILE_NOT_FOUND)")
        << int(ERROR_FILE_NOT_FOUND) << u"No help can be shown: the help document is missing"_s
        << u"Install the program again"_s;
    QTest::newRow("the help folder missing (ERROR_PATH_NOT_FOUND)")
        << int(ERROR_PATH_NOT_FOUND) << u"No help can be shown: the help folder is missing"_s
        << u"Install the program again"_s;
    QTest::newRow("the program failed to start (SE_ERR_ACCESSDENIED)")
        << int(SE_ERR_ACCESSDENIED)
        << u"No help can be shown: the program Windows has for HTML pages could not be started "
           "(status 5)."_s
        << u"Start the web browser by itself"_s;
#else
    QTest::newRow("xdg-open not run, 127")
        << 127 << u"No help can be shown: the help viewer xdg-open could not be started."_s
        << u"xdg-utils"_s;
    QTest::newRow("the document missing, 2")
        << 2 << u"No help can be shown: xdg-open did not find the help document."_s
        << u"Install the program again"_s;
    QTest::newRow("no program set up, 3")
        << 3 << u"No program to show the help is set up: xdg-open found none"_s
        << u"Install a web browser"_s;
    QTest::newRow("the program failed, 4")
        << 4 << u"No help can be shown: the web browser that xdg-open started"_s
        << u"Start the desktop's web browser by itself to see why it fails"_s;
    QTest::newRow("any other status, 1")
        << 1 << u"No help can be shown: xdg-open failed (status 1)."_s << u"xdg-utils"_s;
#endif
}

void PlatformTest::helpAdviceFollowsTheAnswer() {
    QFETCH(int, status);
    QFETCH(QString, told);
    QFETCH(QString, advice);
    const Failure failure = HelpFailureOf(status);
    QVERIFY2(QString::fromStdString(failure.what).startsWith(told), failure.what.c_str());
    QVERIFY2(QString::fromStdString(failure.remedy).contains(advice), failure.remedy.c_str());
    QVERIFY2(failure.remedy.ends_with("then choose Help again."), failure.remedy.c_str());
}

// Each row of the system's table from why no default printer was found to
// the advice, from the error the print server's connection (or the
// spooler) gave.
void PlatformTest::noPrinterAdviceFollowsTheCause_data() {
    QTest::addColumn<int>("error");  // 0: the print system answered
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("advice");  // a part of the remedy
    QTest::addColumn<QString>("line");
#ifdef Q_OS_WIN
    QTest::newRow("none set up (ERROR_FILE_NOT_FOUND)")
        << int(ERROR_FILE_NOT_FOUND) << u"no printer is set up (why)."_s << u"Add a printer"_s
        << u"no default printer is set up (why); the screen was not printed"_s;
    QTest::newRow("the spooler stopped (RPC_S_SERVER_UNAVAILABLE)")
        << int(RPC_S_SERVER_UNAVAILABLE) << u"Windows' print spooler is not running (why)."_s
        << u"Start the Print Spooler service"_s
        << u"the print spooler is not running (why); the screen was not printed"_s;
    QTest::newRow("the spooler did not answer (ERROR_ACCESS_DENIED)")
        << int(ERROR_ACCESS_DENIED) << u"Windows' print spooler did not answer (why)."_s
        << u"Restart the Print Spooler service"_s
        << u"the print spooler did not answer (why); the screen was not printed"_s;
#else
    QTest::newRow("none set up: the server answered")
        << 0 << u"no printer is set up (why)."_s << u"Add a printer"_s
        << u"no default printer is set up (why); the screen was not printed"_s;
    QTest::newRow("not running: its socket refuses (ECONNREFUSED)")
        << ECONNREFUSED << u"the print server is not running (why)."_s
        << u"Start the print server (CUPS)"_s
        << u"the print server is not running (why); the screen was not printed"_s;
    QTest::newRow("not running: no socket (ENOENT)")
        << ENOENT << u"the print server is not running (why)."_s
        << u"Start the print server (CUPS)"_s
        << u"the print server is not running (why); the screen was not printed"_s;
    QTest::newRow("unreachable (EHOSTUNREACH)")
        << EHOSTUNREACH << u"the print server cannot be reached (why)."_s << u"can be reached"_s
        << u"the print server cannot be reached (why); the screen was not printed"_s;
#endif
}

void PlatformTest::noPrinterAdviceFollowsTheCause() {
    QFETCH(int, error);
    QFETCH(QString, what);
    QFETCH(QString, advice);
    QFETCH(QString, line);
    const NoPrinter kind = error == 0 ? NoPrinter::NoneSetUp : NoPrinterOfError(error);
    const NoPrinterAdvice told = AdviceFor({kind, "why"});
    QCOMPARE(QString::fromStdString(told.what), what);
    QVERIFY2(QString::fromStdString(told.remedy).contains(advice), told.remedy.c_str());
    QVERIFY2(told.remedy.ends_with("then press Print Form again."), told.remedy.c_str());
    QCOMPARE(QString::fromStdString(told.errorLine), line);
    // Without the system's words, as when the server answered that it has none.
    QVERIFY(!AdviceFor({kind, {}}).what.ends_with(")."));
}

void PlatformTest::printFormPrintsTheScreenAsItIs_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("entries");
    for (const QString& screen : {u"micro"_s, u"embed"_s, u"strip"_s}) {
        QTest::newRow(qPrintable(screen)) << screen << Typed(screen, CompleteTyping(screen));
    }
}

// Print Form before and after Calculate, each time through a PDF printer
// exactly as the default printer is driven.
void PlatformTest::printFormPrintsTheScreenAsItIs() {
    QFETCH(QString, screen);
    QFETCH(QStringList, entries);

    FlowHarness run;
    QList<QImage> images;
    const auto printToPdf = [&](QWidget& client) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(run.directory() + u"/print"_s + QString::number(images.size()) +
                                  u".pdf"_s);
        images.append(client.grab().toImage());
        QVERIFY(PrintImage(images.last(), PhysicalSize(client), printer));
        QCOMPARE(PhysicalSize(client), QSizeF(6.25, 4.5625));
    };
    run.print = [&](QWidget& client) {
        printToPdf(client);
        return Failure{};
    };
    run.startRun();
    const QString print = screen + u".Command3"_s;
    const QString played = run.play(QStringList{kAgree, ChooserButton(screen)} + entries +
                                    QStringList{print, screen + u".Command4"_s, print});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    QCOMPARE(images.size(), 2);

    // Only the two results changed between the prints.
    const QWidget* client = run.window(screen)->client();
    const QRect results =
        run.control(screen, u"Text11"_s)->geometry() | run.control(screen, u"Text12"_s)->geometry();
    const QRect changed = Marked(images[1], images[0]);
    QVERIFY(!changed.isEmpty());
    QVERIFY2(results.contains(changed), "the prints differ outside the results");
    QCOMPARE(images[1].size(), client->size() * images[1].devicePixelRatio());

    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty()) {
        QSKIP("pdfinfo or pdftoppm (poppler-utils) is missing");
    }
    for (const QString& pdf :
         {run.directory() + u"/print0.pdf"_s, run.directory() + u"/print1.pdf"_s}) {
        const std::optional<QString> info = RunTool(u"pdfinfo"_s, {pdf});
        QVERIFY2(info, qPrintable(pdf));
        QVERIFY2(info->contains(QRegularExpression(u"\\nPages: +1\\n"_s)), qPrintable(*info));
    }
    // At 96 dots to the inch the page shows the screen at its own size, with
    // the results of the second print.
    const QString page = run.directory() + u"/page"_s;
    QVERIFY(RunTool(u"pdftoppm"_s, {u"-r"_s, u"96"_s, u"-gray"_s, u"-singlefile"_s,
                                    run.directory() + u"/print1.pdf"_s, page}));
    const QImage rendered = QImage(page + u".pgm"_s);
    const QRect drawn = Marked(rendered);
    QVERIFY2(
        qAbs(drawn.width() - client->width()) <= 1 && qAbs(drawn.height() - client->height()) <= 1,
        "the print is not 6.25 x 4.5625 inches");
    const QImage printed = rendered.copy(QRect(drawn.topLeft(), client->size()));
    // Inside the frames of the two results: text, which the first print lacked.
    for (const QString& field : {u"Text11"_s, u"Text12"_s}) {
        const QRect inside = run.control(screen, field)->geometry().adjusted(3, 3, -3, -3);
        QCOMPARE(DarkPixels(images[0], inside), 0);
        QVERIFY2(DarkPixels(printed, inside) > 0, qPrintable(field));
    }
}

// A folder's name may hold any byte but '/' and NUL: what standard error
// gets is one line that a terminal shows as it stands, valid UTF-8 kept.
void PlatformTest::errorLinesShowTheirBytesHarmlessly_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QByteArray("/home/ann/velmorad.dat")
                           << QByteArray("/home/ann/velmorad.dat");
    QTest::newRow("newline, tab, CR") << QByteArray("a\nb\tc\rd") << QByteArray("a\\nb\\tc\\rd");
    QTest::newRow("ESC and BEL") << QByteArray("\x1b[31mred\a") << QByteArray("\\x1b[31mred\\x07");
    QTest::newRow("DEL, and a Windows path's backslashes kept")
        << QByteArray("C:\\x\x7f\\y") << QByteArray("C:\\x\\x7f\\y");
    QTest::newRow("UTF-8 kept") << QByteArray(
                                       "Gr\xc3\xbc\xc3\x9f"
                                       "e \xe2\x82\xac \xf0\x9f\x93\x81")
                                << QByteArray(
                                       "Gr\xc3\xbc\xc3\x9f"
                                       "e \xe2\x82\xac \xf0\x9f\x93\x81");
    QTest::newRow("C1 control U+009B") << QByteArray("a\xc2\x9b") << QByteArray("a\\xc2\\x9b");
    QTest::newRow("Latin-1, not UTF-8") << QByteArray("caf\xe9") << QByteArray("caf\\xe9");
    QTest::newRow("overlong and surrogate")
        << QByteArray("\xc0\xaf\xed\xa0\x80") << QByteArray("\\xc0\\xaf\\xed\\xa0\\x80");
    QTest::newRow("cut sequence at the end")
        << QByteArray("x\xe2\x82") << QByteArray("x\\xe2\\x82");
}

void PlatformTest::errorLinesShowTheirBytesHarmlessly() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, line);
    QCOMPARE(QByteArray::fromStdString(EscapedLine(text.toStdString())), line);
}

}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::PlatformTest>(argc,
                                                                                            argv);
}

#include "platform_test.moc"
