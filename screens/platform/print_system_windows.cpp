#include <windows.h>
#include <winspool.h>

#include <QString>
#include <QtGlobal>
#include <array>
#include <mutex>
#include <system_error>

#include "platform/print_system.h"

namespace velmorad::screens {
namespace {

// Windows' print engine hands the job to the spooler when its painter ends,
// and tells a refusal only in a warning of its own ("QWin32PrintEngine::end:
// EndDoc failed (reason)"), reporting success all the same. While one of
// these lives, the engine's warnings are kept as the reasons instead of
// shown; the handler is the process's, so one page is printed at a time.
class KeptEngineWarnings {
public:
    explicit KeptEngineWarnings(QString& reasons) : lock_(printing_) {
        reasons_ = &reasons;
        shown_ = qInstallMessageHandler(Keep);
    }
    ~KeptEngineWarnings() {
        qInstallMessageHandler(shown_);
        reasons_ = nullptr;
    }
    KeptEngineWarnings(const KeptEngineWarnings&) = delete;
    KeptEngineWarnings& operator=(const KeptEngineWarnings&) = delete;

private:
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QLatin1String("QWin32PrintEngine::")) || !reasons_) {
            shown_(type, context, text);
            return;
        }
        if (!reasons_->isEmpty()) {
            reasons_->append(QLatin1String("; "));
        }
        reasons_->append(text.section(QLatin1String(": "), 1));
    }

    std::lock_guard<std::mutex> lock_;
    static inline std::mutex printing_;
    static inline QString* reasons_ = nullptr;
    static inline QtMessageHandler shown_ = nullptr;
};

// The engine names the spooler call that failed ("EndDoc failed (Invalid
// handle.)"); the user is told which step of the job it was.
std::string PlainWindowsRefusal(const QString& reasons) {
    if (reasons.contains(QLatin1String("StartDoc"))) {
        return "Windows' print spooler did not start the job";
    }
    if (reasons.contains(QLatin1String("Page"))) {
        return "Windows' print spooler did not take the page";
    }
    return "Windows' print spooler did not take the job";
}

constexpr std::array kAdvice = {
    NoPrinterRow{NoPrinter::NoneSetUp, "no printer is set up",
                 "Add a printer in the system's settings, then press Print Form again.",
                 "no default printer is set up"},
    NoPrinterRow{
        NoPrinter::ServerNotRunning, "Windows' print spooler is not running",
        "Start the Print Spooler service in Windows' Services, then press Print Form again.",
        "the print spooler is not running"},
    NoPrinterRow{NoPrinter::ServerUnreachable, "Windows' print spooler did not answer",
                 "Restart the Print Spooler service in Windows' Services, or the computer, then "
                 "press Print Form again.",
                 "the print spooler did not answer"},
};

}  // namespace

// No default printer is ERROR_FILE_NOT_FOUND; the spooler that is stopped
// answers no remote call.
NoPrinter NoPrinterOfError(int error) {
    switch (static_cast<DWORD>(error)) {
        case ERROR_FILE_NOT_FOUND:
            return NoPrinter::NoneSetUp;
        case RPC_S_SERVER_UNAVAILABLE:
        case RPC_S_UNKNOWN_IF:
            return NoPrinter::ServerNotRunning;
        default:
            return NoPrinter::ServerUnreachable;
    }
}

NoPrinterCause WhyNoDefaultPrinter() {
    std::array<wchar_t, 256> name{};
    auto length = static_cast<DWORD>(name.size());
    // A name longer than the buffer is a default printer too: the spooler answered.
    const bool answered = ::GetDefaultPrinterW(name.data(), &length) != FALSE;
    const DWORD error = ::GetLastError();
    if (answered || error == ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    const NoPrinter kind = NoPrinterOfError(static_cast<int>(error));
    return {kind, kind == NoPrinter::NoneSetUp
                      ? std::string()
                      : std::system_category().message(static_cast<int>(error))};
}

std::span<const NoPrinterRow> NoPrinterRows() {
    return kAdvice;
}

JobAnswer HandToPrintSystem(const std::function<bool()>& paint) {
    QString warnings;
    bool started = false;
    {
        const KeptEngineWarnings kept(warnings);
        started = paint();
    }
    if (!started) {
        return {};
    }
    if (warnings.isEmpty()) {
        return {true, {}, {}};
    }
    return {true, warnings.toStdString(), PlainWindowsRefusal(warnings)};
}

}  // namespace velmorad::screens
