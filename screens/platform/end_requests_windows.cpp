#include <QCoreApplication>

#include "platform/end_requests.h"
#include "platform/session_end.h"

namespace velmorad::screens {
namespace {

// The session's end comes as window messages, which only a filter of the
// application's native events sees.
class SessionEndWatch : public QObject {
public:
    SessionEndWatch(QCoreApplication& app, std::function<void()> ending)
        : filter_(std::move(ending)) {
        app.installNativeEventFilter(&filter_);
    }

private:
    SessionEndFilter filter_;
};

}  // namespace

std::unique_ptr<QObject> WatchEndRequests(QCoreApplication& app, std::function<void()> ending) {
    return std::make_unique<SessionEndWatch>(app, std::move(ending));
}

}  // namespace velmorad::screens
