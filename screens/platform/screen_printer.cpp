#include "platform/screen_printer.h"

#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <QMetaObject>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "kit/twips.h"
#include "platform/error_line.h"
#include "printing/print_module.h"

namespace velmorad::screens {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How often the end of a run looks whether the last pages are through.
constexpr milliseconds kPollInterval{20};

// Pages handed to a print thread that has not finished.
std::atomic<int> printsRunning = 0;

// One page on its way, shared by the print thread and the screens' side, so
// that either may finish first. The screens' side waits in `waiting`, a
// timer of the client's whose end is the wait's; it is set to nothing, under
// the lock, once the waiting is over or the client is gone, and the print
// thread tells the screens' thread through it only while it is there.
struct Job {
    std::mutex lock;
    QTimer* waiting = nullptr;
    std::atomic<bool> givenUp = false;
    PrintResult result;                        // the print thread's, before it tells
    std::function<void(const Failure&)> told;  // the screens' thread's alone
};

// The end of the waiting, on the screens' thread: the first of the print
// thread's result and the end of the wait tells the user; the other finds
// nothing left to do.
QTimer* StopWaiting(Job& job) {
    const std::lock_guard held(job.lock);
    return std::exchange(job.waiting, nullptr);
}

// The printing module beside the program, as it is installed and built.
QString ModulePath() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QString::fromUtf8(VELMORAD_PRINT_MODULE);
}

// The module's entry point, opened once; on failure, what the user is told.
struct LoadedModule {
    PrintPageFunction print = nullptr;
    PrintResult failure;
};

LoadedModule LoadModule() {
    QLibrary library(ModulePath());
    if (!library.load()) {
        const std::string reason = library.errorString().toStdString();
        return {nullptr,
                {{"The screen was not printed: the program's printing module could not be "
                  "loaded (" +
                      reason + ").",
                  "Install the program again, then press Print Form again."},
                 "the printing module could not be loaded (" + reason +
                     "); the screen was not printed"}};
    }
    // Never unloaded: a print thread given up on may still run its code.
    auto print = reinterpret_cast<PrintPageFunction>(library.resolve(kPrintPageSymbol));
    if (!print) {
        return {nullptr,
                {{"The screen was not printed: the program's printing module is not the one "
                  "this program was built with.",
                  "Install the program again, then press Print Form again."},
                 "the printing module " + ModulePath().toStdString() + " has no " +
                     kPrintPageSymbol + "; the screen was not printed"}};
    }
    return {print, {}};
}

// Opened once, by the first print thread; later ones wait for it.
const LoadedModule& Module() {
    static const LoadedModule module = LoadModule();
    return module;
}

const PrintResult kNoAnswer{
    {"The screen was not printed: the print server did not answer within " +
         std::to_string(kPrintAnswerSeconds) + " seconds.",
     "Check that the printer and the print server are switched on and can be reached, then "
     "press Print Form again."},
    "the print server did not answer within " + std::to_string(kPrintAnswerSeconds) +
        " seconds; the screen was not printed"};

void Tell(const PrintResult& result, const std::function<void(const Failure&)>& told) {
    if (!result.errorLine.empty()) {
        TellOnStandardError(result.errorLine);
    }
    told(result.failure);
}

void Finish(Job& job, const PrintResult& result) {
    if (QTimer* waiting = StopWaiting(job)) {
        waiting->stop();
        waiting->deleteLater();
        Tell(result, job.told);
    }
}

}  // namespace

QSizeF PhysicalSize(const QWidget& client) {
    return {ToInches(client.width()), ToInches(client.height())};
}

void PrintOnDefaultPrinter(QWidget& client, std::function<void(const Failure&)> told) {
    auto job = std::make_shared<Job>();
    job->told = std::move(told);
    auto* waiting = new QTimer(&client);
    waiting->setSingleShot(true);
    job->waiting = waiting;
    QObject::connect(waiting, &QObject::destroyed, [job] { StopWaiting(*job); });
    QObject::connect(waiting, &QTimer::timeout, waiting, [job] {
        job->givenUp = true;
        Finish(*job, kNoAnswer);
    });
    waiting->start(std::chrono::seconds(kPrintAnswerSeconds));

    ++printsRunning;
    // The module is opened on the print thread too: loading what prints takes
    // longer than a screen should wait.
    std::thread([job, image = client.grab().toImage(), inches = PhysicalSize(client)] {
        const LoadedModule& module = Module();
        if (module.print) {
            module.print(&image, inches.width(), inches.height(), &job->givenUp, &job->result);
        } else {
            job->result = module.failure;
        }
        {
            const std::lock_guard held(job->lock);
            if (job->waiting) {
                QMetaObject::invokeMethod(
                    job->waiting, [job] { Finish(*job, job->result); }, Qt::QueuedConnection);
            }
        }
        --printsRunning;
    }).detach();
}

bool FinishPrints(int waitMilliseconds) {
    const auto deadline = steady_clock::now() + milliseconds(waitMilliseconds);
    while (printsRunning > 0 && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
    }
    return printsRunning == 0;
}

}  // namespace velmorad::screens
