#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

namespace velmorad::screens {

// Windows ends a GUI program's session (log-off, shut-down) by sending each
// of its windows WM_QUERYENDSESSION and then WM_ENDSESSION, and ends the
// process once they are answered. The first WM_ENDSESSION that confirms the
// end runs the action, inside that message, so that it finishes in time; a
// cancelled end changes nothing.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(std::function<void()> ending);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> ending_;
    bool ended_ = false;
};

}  // namespace velmorad::screens
