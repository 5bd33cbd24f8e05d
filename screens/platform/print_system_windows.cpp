#include <QString>
#include <QtGlobal>
#include <mutex>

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

}  // namespace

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
