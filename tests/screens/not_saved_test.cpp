// When the closing step cannot save: the notice e2 with the file and the
// reason, its answers and their exit statuses, against real failures of each
// system; and a request to end from outside (what a signal asks for) on every
// screen.

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <sys/stat.h>
#include <unistd.h>

#include "common/other_user.h"
#endif

#include "common/files.h"
#include "flow_harness.h"
#include "not_saved_notice.h"
#include "platform/desktop_link.h"

namespace velmorad::screens::testing {
namespace {

using namespace Qt::StringLiterals;
#ifndef _WIN32
using velmorad::testing::FileSizeLimit;
#endif

const QString kQuitMicro = u"micro.Command2"_s;

// Row 1 as stored, the others empty; the run types 7 into H and quits on micro.
const QByteArray kStored = ValueFile(u"8,0,0,0,2,2,4.5,12,10,5,-1,0"_s, kEmptyRow, kEmptyRow);
const QByteArray kSavedOverStored =
    ValueFile(u"7,0,0,0,2,2,4.5,12,10,5,-1,0"_s, kEmptyRow, kEmptyRow);
// Over a file that could not be read, the run started from empty fields.
const QByteArray kSavedFromEmpty = ValueFile(u"7,0,0,0,0,0,0,0,0,0,0,0"_s, kEmptyRow, kEmptyRow);

// Text saved as "Unicode" by a Windows editor: a byte-order mark, then UTF-16LE.
QByteArray Utf16(const QByteArray& text) {
    QByteArray bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}
const QByteArray kUtf16Stored = Utf16(kStored);
const QByteArray kWithNul = QByteArray("8\r\n\0\r\n", 6) + QByteArray("\r\n").repeated(34);
// Row 1 as stored, and line 13 (row 2's H) typed by hand with a decimal comma.
// (Row 1 has no empty cell, so the first empty line is line 13.)
const QByteArray kHandEdited = QByteArray(kStored).insert(kStored.indexOf("\r\n\r\n") + 2, "2,5");

#ifndef _WIN32
QString Reason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
#endif

// The value file made read-only by its owner, and writable again.
class ReadOnlyFile {
public:
#ifdef _WIN32
    explicit ReadOnlyFile(const QString& file) : file_(file.toStdWString()) {
        ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    ~ReadOnlyFile() {
        ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
#else
    explicit ReadOnlyFile(const QString& file) : file_(QFile::encodeName(file).toStdString()) {
        ::chmod(file_.c_str(), 0444);
    }
    ~ReadOnlyFile() {
        ::chmod(file_.c_str(), 0644);
    }
#endif
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

private:
#ifdef _WIN32
    std::wstring file_;
#else
    std::string file_;
#endif
};

// The run's folder removed, and made again with the file as it was, as a
// user deletes a folder and restores it or a stick is pulled and put back.
class MissingFolder {
public:
    explicit MissingFolder(QString folder)
        : folder_(std::move(folder)), file_(ReadFile(folder_ + u"/velmorad.dat"_s)) {
        QDir(folder_).removeRecursively();
    }
    ~MissingFolder() {
        QDir().mkpath(folder_);
        QFile file(folder_ + u"/velmorad.dat"_s);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(file_);
        }
    }
    MissingFolder(const MissingFolder&) = delete;
    MissingFolder& operator=(const MissingFolder&) = delete;

private:
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString folder_;
    QByteArray file_;
};

QString LabelText(const FlowHarness& run, const QString& name) {
    QString text = run.control<QLabel>(u"e2"_s, name)->text();
    return text.remove(QChar(0x200B));  // the path's break opportunities
}

// The checks of a run that is to stand on e2: exactly one line on standard
// error, the notice alone on the display with the file and the reason, the
// run not yet ended. Returns what is wrong, or an empty text.
QString CheckNotice(const FlowHarness& run, const QString& errors, const QString& reason,
                    const QString& advised, const QString& firstButton) {
    ScreenWindow* notice = run.window(u"e2"_s);
    // The path as the system writes it: backslashes on Windows.
    const QString file = QDir::toNativeSeparators(run.directory() + u"/velmorad.dat"_s);
    if (!notice || !notice->isVisible()) {
        return u"e2 is not on the display"_s;
    }
    if (run.ends() != 0 || !run.visibleMainScreen().isEmpty()) {
        return u"the run went on past the failed save"_s;
    }
    if (notice->windowTitle() != u"Brenwick"_s || notice->parentWidget()) {
        return u"e2 is not a top-level window titled Brenwick"_s;
    }
    // A reader announces it with everything it says, as it does e1.
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
        !accessible || accessible->role() != QAccessible::AlertMessage) {
        return u"e2 is not an alert to a screen reader"_s;
    }
    if (LabelText(run, u"Label2"_s) != u"File: "_s + file) {
        return u"the file reads "_s + LabelText(run, u"Label2"_s);
    }
    // A null reason stands for the system's own words, which vary between
    // Windows versions: any reason is right.
    const QString shownReason = LabelText(run, u"Label3"_s);
    const QString heading = u"Reason: "_s;
    if (reason.isNull() ? !shownReason.startsWith(heading) || shownReason.size() == heading.size()
                        : shownReason != heading + reason) {
        return u"the reason reads "_s + shownReason;
    }
    const QString advice = LabelText(run, u"Label1"_s);
    if (!advice.startsWith(u"The entries were not saved"_s) || !advice.contains(advised)) {
        return u"the heading reads "_s + advice;
    }
    // Each cause's advice is read whole: its wrapped lines fit the label.
    if (const auto* label = run.control<QLabel>(u"e2"_s, u"Label1"_s);
        label->heightForWidth(label->width()) > label->height()) {
        return u"the heading does not fit its label: "_s + advice;
    }
#ifdef _WIN32
    // Program Files' permissions are not a Windows user's to mend.
    if (advice.contains(u"permissions"_s)) {
        return u"the heading advises what Windows users cannot do: "_s + advice;
    }
#endif
    if (run.control<QAbstractButton>(u"e2"_s, u"Command1"_s)->text() != firstButton) {
        return u"the first button is not "_s + firstButton;
    }
    if (errors.count(u'\n') != 1 ||
        !errors.startsWith(u"velmorad: the entries were not saved: "_s) || !errors.contains(file)) {
        return u"standard error holds: "_s + errors;
    }
    return {};
}

#ifndef _WIN32
// Runs as the unprivileged user nobody in a child process; the file's bytes
// are left for the parent to read.
template <typename Body>
QString AsNobody(const QString& folder, Body body) {
    using velmorad::testing::kNobody;
    if (chown(QFile::encodeName(folder).constData(), kNobody, kNobody) != 0 ||
        chown(QFile::encodeName(folder + u"/velmorad.dat"_s).constData(), kNobody, kNobody) != 0) {
        return u"cannot hand the folder to nobody: "_s + Reason(errno);
    }
    return QString::fromStdString(velmorad::testing::InChild([&body]() -> std::string {
        if (!velmorad::testing::BecomeNobody()) {
            return "cannot become nobody";
        }
        return body().toStdString();
    }));
}
#endif

#ifdef _WIN32
// Another program (velmorad_file_holder, beside this test) holding the file
// shared with no one, for a time or until released.
class HeldFile {
public:
    HeldFile(const QString& file, int milliseconds) : file_(QDir::toNativeSeparators(file)) {
        const QString holder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                        u"/velmorad_file_holder.exe"_s);
        std::wstring command =
            (u"\""_s + holder + u"\" \""_s + file_ + u"\" "_s + QString::number(milliseconds))
                .toStdWString();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &started) != 0) {
            ::CloseHandle(started.hThread);
            process_ = started.hProcess;
        }
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Waits (bounded) until the holder has the file; false if it never has.
    [[nodiscard]] bool holding() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (process_ && std::chrono::steady_clock::now() < deadline) {
            const HANDLE probe =
                ::CreateFileW(file_.toStdWString().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) {
                return true;
            }
            if (probe != INVALID_HANDLE_VALUE) {
                ::CloseHandle(probe);
            }
            if (::WaitForSingleObject(process_, 10) == WAIT_OBJECT_0) {
                return false;  // it ended without holding the file
            }
        }
        return false;
    }

    // The holder ended, as a user closes the program: the file is let go.
    void release() {
        if (process_) {
            ::TerminateProcess(process_, 0);
            ::WaitForSingleObject(process_, INFINITE);
            ::CloseHandle(process_);
            process_ = nullptr;
        }
    }

private:
    QString file_;
    HANDLE process_ = nullptr;
};
#endif

}  // namespace

class NotSavedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QuietenOffscreenNotes(); }
    void init() { FailOnWarnings(); }

    void failedSaveIsTold_data();
    void failedSaveIsTold();
    void adviceFollowsTheTrouble_data();
    void adviceFollowsTheTrouble();
    void fileHeldByAnotherProgram_data();
    void fileHeldByAnotherProgram();
    void requestToEndActsAsAFrameClose_data();
    void requestToEndActsAsAFrameClose();
    void sessionQuitEventSavesTheEntries();
};

// Every kind of trouble has advice of its own, in the words of the system it
// runs on: a read-only drive is not a folder's permissions, a folder of the
// system's own is not a folder gone.
void NotSavedTest::adviceFollowsTheTrouble_data() {
    using values::SaveTrouble;
    QTest::addColumn<SaveTrouble>("trouble");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("never");
    QTest::newRow("folder gone") << SaveTrouble::FolderGone << u"is no longer there"_s << QString();
    QTest::newRow("no room") << SaveTrouble::NoRoom << u"no room for the file"_s << QString();
#ifdef _WIN32
    QTest::newRow("not permitted")
        << SaveTrouble::NotPermitted << u"Windows did not let"_s << u"permissions"_s;
    QTest::newRow("read-only drive")
        << SaveTrouble::ReadOnlyDrive << u"write-protected"_s << u"Close any program"_s;
    QTest::newRow("read-only file")
        << SaveTrouble::ReadOnlyFile << u"Clear Read-only"_s << QString();
#else
    QTest::newRow("not permitted")
        << SaveTrouble::NotPermitted << u"Mend the folder's permissions"_s << QString();
    QTest::newRow("read-only drive")
        << SaveTrouble::ReadOnlyDrive << u"mounted read-only"_s << u"permissions"_s;
    QTest::newRow("read-only file")
        << SaveTrouble::ReadOnlyFile << u"Allow writing to it"_s << QString();
#endif
    QTest::newRow("no new file") << SaveTrouble::NoNewFile
                                 << u"no file can be made in this folder"_s << u"no longer there"_s;
    QTest::newRow("in use") << SaveTrouble::InUse << u"another program holds"_s << QString();
    QTest::newRow("another copy saving")
        << SaveTrouble::AnotherCopySaving << u"another copy of this program"_s << QString();
    QTest::newRow("other") << SaveTrouble::Other << u"Mend what the reason says"_s << QString();
}

void NotSavedTest::adviceFollowsTheTrouble() {
    QFETCH(values::SaveTrouble, trouble);
    QFETCH(QString, says);
    QFETCH(QString, never);
    values::FileOutcome outcome;
    outcome.state = values::FileOutcome::State::WriteFailed;
    outcome.path = std::filesystem::absolute("velmorad.dat");
    outcome.reason = "a reason";
    outcome.trouble = trouble;
    E2 notice;

    notice.tell(outcome);

    const QString advice = notice.findChild<QLabel*>(u"Label1"_s)->text();
    QVERIFY2(advice.contains(says), qPrintable(advice));
    QVERIFY2(never.isEmpty() || !advice.contains(never), qPrintable(advice));
}

// velmorad.dat held by another program shared with no one (a spreadsheet, a
// virus scanner): a short hold is waited out and the save goes on untold; a
// hold that lasts is told as the file in use, with Try Again and never
// Replace It, and Try Again saves once the program has let it go.
void NotSavedTest::fileHeldByAnotherProgram_data() {
    QTest::addColumn<int>("milliseconds");  // 0: until released
    QTest::newRow("held for 300 ms: saved, nothing told") << 300;
    QTest::newRow("held across the Quit: told, saved by Try Again once let go") << 0;
}

void NotSavedTest::fileHeldByAnotherProgram() {
#ifndef _WIN32
    QSKIP("only Windows' files are held shared with no one");
#else
    QFETCH(int, milliseconds);
    FlowHarness run(kStored);
    run.startRun();
    QString played = run.play({kAgree, kToMicro, u"micro.Text1=7"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    HeldFile held(run.directory() + u"/velmorad.dat"_s, milliseconds);
    QVERIFY2(held.holding(), "the holder did not hold the file");
    CapturedErrors errors;

    played = run.play({kQuitMicro});

    QVERIFY2(played.isEmpty(), qPrintable(played));
    if (milliseconds > 0) {
        QCOMPARE(run.ends(), 1);
        QCOMPARE(run.status(), kEndedSaved);
        QCOMPARE(errors.text(), QString());
    } else {
        const QString problem =
            CheckNotice(run, errors.text(), QString(), u"another program holds the file open"_s,
                        u"Try Again"_s);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        held.release();
        played = run.play({u"e2.Command1"_s});
        QVERIFY2(played.isEmpty(), qPrintable(played));
        QCOMPARE(run.ends(), 1);
        QCOMPARE(run.status(), kEndedSaved);
    }
    QCOMPARE(run.valueFile(), kSavedOverStored);
#endif
}

// A real failure at Quit on micro, the cause removed, then the user's answer
// on e2: Command1 writes ("Try Again", "Replace It"), Command2 ("End Without
// Saving") and a frame close end with the file as it was.
void NotSavedTest::failedSaveIsTold_data() {
    QTest::addColumn<QByteArray>("before");
    // "size limit", "mode 000" (POSIX), "read-only" (Windows), "missing folder", or none
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");  // null: the system's own words, whatever they are
    QTest::addColumn<QString>("advice");  // what the heading says to do, in part
    QTest::addColumn<QString>("firstButton");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("after");

    const QString tryAgain = u"Try Again"_s;
    const QString replace = u"Replace It"_s;
    const QString write = u"e2.Command1"_s;
    const QString end = u"e2.Command2"_s;
    const QString close = u"close e2"_s;
    const QString utf16 = u"it is UTF-16 text, which is not the format of this file"_s;
    const QString replaceIt = u"Replace it with this run's entries?"_s;
    const QString putBack = u"no longer there. Put it back"_s;

#ifdef _WIN32
    const QString gone;  // the system's own words
    const QString readOnly = u"Clear Read-only in its properties"_s;
#else
    const QString gone = Reason(ENOENT);
    const QString readOnly = u"Allow writing to it again"_s;
    QTest::newRow("size limit (EFBIG), Try Again once lifted: saved")
        << kStored << u"size limit"_s << Reason(EFBIG) << u"Free some space"_s << tryAgain << write
        << kEndedSaved << kSavedOverStored;
    QTest::newRow("size limit, End Without Saving: the file byte for byte")
        << kStored << u"size limit"_s << Reason(EFBIG) << u"Free some space"_s << tryAgain << end
        << kEndedNotSaved << kStored;
    QTest::newRow("mode 000 to its owner, Replace It: written")
        << kStored << u"mode 000"_s << Reason(EACCES) << replaceIt << replace << write
        << kEndedSaved << kSavedFromEmpty;
    QTest::newRow("mode 000 to its owner, frame close: kept byte for byte")
        << kStored << u"mode 000"_s << Reason(EACCES) << replaceIt << replace << close
        << kEndedNotSaved << kStored;
#endif
    // Made read-only by its owner: POSIX words its reason itself.
    const QString readOnlyReason =
#ifdef _WIN32
        QString();
#else
        u"the file is read-only"_s;
#endif
    QTest::newRow("read-only file, Try Again once writable: saved")
        << kStored << u"read-only"_s << readOnlyReason << readOnly << tryAgain << write
        << kEndedSaved << kSavedOverStored;
    QTest::newRow("read-only file, End Without Saving: the file byte for byte")
        << kStored << u"read-only"_s << readOnlyReason << readOnly << tryAgain << end
        << kEndedNotSaved << kStored;
    QTest::newRow("missing folder, Try Again once made again: saved")
        << kStored << u"missing folder"_s << gone << putBack << tryAgain << write << kEndedSaved
        << kSavedOverStored;
    QTest::newRow("missing folder, frame close: End Without Saving")
        << kStored << u"missing folder"_s << gone << putBack << tryAgain << close << kEndedNotSaved
        << kStored;
    QTest::newRow("UTF-16 file, Replace It: written")
        << kUtf16Stored << QString() << utf16 << replaceIt << replace << write << kEndedSaved
        << kSavedFromEmpty;
    QTest::newRow("UTF-16 file, End Without Saving: kept byte for byte")
        << kUtf16Stored << QString() << utf16 << replaceIt << replace << end << kEndedNotSaved
        << kUtf16Stored;
    const QString handEdited =
        u"line 13 holds \"2,5\", which is not a number this program can read"_s;
    QTest::newRow("a hand-edited line 13, Replace It: written without it")
        << kHandEdited << QString() << handEdited << replaceIt << replace << write << kEndedSaved
        << kSavedOverStored;
    QTest::newRow("a hand-edited line 13, End Without Saving: kept byte for byte")
        << kHandEdited << QString() << handEdited << replaceIt << replace << end << kEndedNotSaved
        << kHandEdited;
    QTest::newRow("NUL bytes, frame close: kept byte for byte")
        << kWithNul << QString() << u"it holds NUL bytes, so it is not plain text"_s << replaceIt
        << replace << close << kEndedNotSaved << kWithNul;
}

void NotSavedTest::failedSaveIsTold() {
    QFETCH(QByteArray, before);
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QFETCH(QString, advice);
    QFETCH(QString, firstButton);
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(QByteArray, after);

    FlowHarness run(before);
    const auto body = [&]() -> QString {
        run.startRun();
        if (QString played = run.play({kAgree, kToMicro, u"micro.Text1=7"_s}); !played.isEmpty()) {
            return played;
        }
        CapturedErrors errors;
        {
            std::optional<ReadOnlyFile> readOnly;
            if (cause == u"read-only") {
                readOnly.emplace(run.directory() + u"/velmorad.dat"_s);
            }
#ifndef _WIN32
            std::optional<FileSizeLimit> limit;
            if (cause == u"size limit") {
                limit.emplace(10);
            }
#endif
            std::optional<MissingFolder> missing;
            if (cause == u"missing folder") {
                missing.emplace(run.directory());
            }
            if (QString played = run.play({kQuitMicro}); !played.isEmpty()) {
                return played;
            }
        }
        if (QString problem = CheckNotice(run, errors.text(), reason, advice, firstButton);
            !problem.isEmpty()) {
            return problem;
        }
        if (QString played = run.play({answer}); !played.isEmpty()) {
            return played;
        }
        if (run.ends() != 1 || run.status() != status) {
            return u"ended "_s + QString::number(run.ends()) + u" times, last with status "_s +
                   QString::number(run.status());
        }
        return {};
    };

    QString problem;
#ifndef _WIN32
    if (cause == u"mode 000" || cause == u"read-only") {
        if (cause == u"mode 000") {
            QVERIFY(QFile::setPermissions(run.directory() + u"/velmorad.dat"_s, {}));
        }
        // Root reads and writes any file: the run has to be someone else's.
        problem = geteuid() == 0 ? AsNobody(run.directory(), body) : body();
    } else {
        problem = body();
    }
#else
    problem = body();
#endif
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(run.valueFile(), after);
    QCOMPARE(QDir(run.directory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"velmorad.dat"_s});
}

// What a request to end (SIGTERM and the like) does on each screen: what
// closing it through its frame does, only that a failing save shows no window.
void NotSavedTest::requestToEndActsAsAFrameClose_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("events");
    // The save fails: a file-size limit (EFBIG), on Windows a read-only file.
    QTest::addColumn<bool>("failing");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("errorLines");
    QTest::addColumn<QByteArray>("after");

    const QStringList typed = {kAgree, kToMicro, u"micro.Text1=7"_s};
    QTest::newRow("opening screen: ends, writing nothing")
        << kStored << QStringList{} << false << kEndedSaved << 0 << kStored;
    QTest::newRow("chooser: saves the table as read")
        << kStored << QStringList{kAgree} << false << kEndedSaved << 0 << kStored;
    QTest::newRow("micro: the typed entries are stored and saved")
        << kStored << typed << false << kEndedSaved << 0 << kSavedOverStored;
    QTest::newRow("micro with e1 beside it: micro, not the notice, is closed")
        << kStored << typed + QStringList{u"micro.Text8="_s, u"micro.Command4"_s} << false
        << kEndedSaved << 0 << ValueFile(u"7,0,0,0,2,2,4.5,0,10,5,-1,0"_s, kEmptyRow, kEmptyRow);
    QTest::newRow("micro, failing save: no window, status 1, its line")
        << kStored << typed << true << kEndedNotSaved << 1 << kStored;
    QTest::newRow("unreadable file: not replaced, no window, status 1")
        << kUtf16Stored << QStringList{kAgree} << false << kEndedNotSaved << 1 << kUtf16Stored;
    QTest::newRow("e2 on display: End Without Saving")
        << kUtf16Stored << QStringList{kAgree, u"config.Command4"_s} << false << kEndedNotSaved << 1
        << kUtf16Stored;
}

void NotSavedTest::requestToEndActsAsAFrameClose() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, events);
    QFETCH(bool, failing);
    QFETCH(int, status);
    QFETCH(int, errorLines);
    QFETCH(QByteArray, after);

    FlowHarness run(before);
    CapturedErrors errors;
    run.startRun();
    const QString played = run.play(events);
    QVERIFY2(played.isEmpty(), qPrintable(played));
    {
#ifdef _WIN32
        std::optional<ReadOnlyFile> readOnly;
        if (failing) {
            readOnly.emplace(run.directory() + u"/velmorad.dat"_s);
        }
#else
        std::optional<FileSizeLimit> limit;
        if (failing) {
            limit.emplace(10);
        }
#endif
        run.flow().endOnRequest();
        // A second request while the run ends changes nothing.
        run.flow().endOnRequest();
    }

    QVERIFY(run.flow().ended());
    QCOMPARE(run.ends(), 1);
    QCOMPARE(run.status(), status);
    QCOMPARE(errors.text().count(u'\n'), errorLines);
    const ScreenWindow* notice = run.window(u"e2"_s);
    QCOMPARE(notice && notice->isVisible(), false);
    QCOMPARE(run.valueFile(), after);
}

// The Quit event that a session manager's end of the session sends the
// application: the typed entries are saved, as on a frame close of micro,
// and once the run has ended a further Quit goes on to Qt.
void NotSavedTest::sessionQuitEventSavesTheEntries() {
    FlowHarness run(kStored);
    run.startRun();
    const QString played = run.play({kAgree, kToMicro, u"micro.Text1=7"_s});
    QVERIFY2(played.isEmpty(), qPrintable(played));
    int declined = 0;
    QuitRequestFilter filter([&run, &declined] {
        const bool taken = run.flow().takeEndRequest();
        declined += taken ? 0 : 1;
        return taken;
    });
    QCoreApplication::instance()->installEventFilter(&filter);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QVERIFY(run.flow().ended());
    QCOMPARE(run.ends(), 1);
    QCOMPARE(run.status(), kEndedSaved);
    QCOMPARE(run.valueFile(), kSavedOverStored);
    QCOMPARE(declined, 0);

    QEvent again(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &again);
    QCoreApplication::instance()->removeEventFilter(&filter);
    QCOMPARE(declined, 1);
    QCOMPARE(run.ends(), 1);
}

}  // namespace velmorad::screens::testing

int main(int argc, char* argv[]) {
    return velmorad::screens::testing::RunGuiTest<velmorad::screens::testing::NotSavedTest>(argc,
                                                                                            argv);
}

#include "not_saved_test.moc"
