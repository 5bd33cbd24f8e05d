#pragma once

#include <QString>
#include <QtGlobal>

namespace velmorad::testing {

// Drops the offscreen platform's note that it cannot raise windows, which
// every display of a screen gives and which would bury the message of a
// failure; every other message goes on to the handler installed before.
// Call it once the test library handles the messages (from initTestCase()).
inline void QuietenOffscreenNotes() {
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type != QtWarningMsg ||
                message != QLatin1String("This plugin does not support raise()")) {
                next(type, context, message);
            }
        });
}

}  // namespace velmorad::testing
