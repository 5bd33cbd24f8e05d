#include "platform/screen_printer.h"

#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "kit/twips.h"
#include "platform/error_line.h"
#include "printing/print_module.h"

namespace velmorad::screens {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPollInterval{20};

// Pages handed to a print thread that has not finished.
std::atomic<int> printsRunning = 0;

// One page on its way: the print thread's result, and whether the screens'
// side has stopped waiting for it. Shared, so that either side may finish
// first.
struct Job {
    std::atomic<bool> finished = false;
    std::atomic<bool> givenUp = false;
    PrintResult result;
};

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

}  // namespace

QSizeF PhysicalSize(const QWidget& client) {
    return {ToInches(client.width()), ToInches(client.height())};
}

void PrintOnDefaultPrinter(QWidget& client, std::function<void(const Failure&)> told) {
    const LoadedModule& module = Module();
    if (!module.print) {
        Tell(module.failure, told);
        return;
    }
    auto job = std::make_shared<Job>();
    ++printsRunning;
    std::thread([job, print = module.print, image = client.grab().toImage(),
                 inches = PhysicalSize(client)] {
        print(&image, inches.width(), inches.height(), &job->givenUp, &job->result);
        job->finished = true;
        --printsRunning;
    }).detach();

    // The screens' thread looks in on the job until it ends or the wait is up.
    const auto deadline = steady_clock::now() + std::chrono::seconds(kPrintAnswerSeconds);
    auto* watch = new QTimer(&client);
    watch->setInterval(kPollInterval);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, job, deadline, told] {
        if (job->finished) {
            Tell(job->result, told);
        } else if (steady_clock::now() >= deadline) {
            job->givenUp = true;
            Tell(kNoAnswer, told);
        } else {
            return;
        }
        watch->deleteLater();
        watch->stop();
    });
    watch->start();
}

bool FinishPrints(int waitMilliseconds) {
    const auto deadline = steady_clock::now() + milliseconds(waitMilliseconds);
    while (printsRunning > 0 && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
    }
    return printsRunning == 0;
}

}  // namespace velmorad::screens
