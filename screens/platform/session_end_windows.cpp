#include <windows.h>

#include <QByteArray>

#include "platform/session_end.h"

namespace velmorad::screens {

SessionEndFilter::SessionEndFilter(std::function<void()> ending) : ending_(std::move(ending)) {}

bool SessionEndFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                         qintptr* result) {
    if (eventType != QByteArrayLiteral("windows_generic_MSG")) {
        return false;
    }
    const MSG& msg = *static_cast<const MSG*>(message);
    // wParam tells whether the session really ends; it is sent to every window.
    if (msg.message != WM_ENDSESSION || msg.wParam == FALSE || ended_) {
        return false;
    }
    ended_ = true;
    ending_();
    // The event loop's own messages come without a place for a result.
    if (result) {
        *result = 0;
    }
    return true;
}

}  // namespace velmorad::screens
