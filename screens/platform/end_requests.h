#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QCoreApplication;

namespace velmorad::screens {

// Runs ending, in the event loop, when the system asks the running program to
// end from outside: on Linux SIGTERM, SIGHUP and SIGINT (a logout, a closed
// terminal, kill), on Windows the end of the session (a log-off or
// shut-down). Watched for as long as the returned object lives.
[[nodiscard]] std::unique_ptr<QObject> WatchEndRequests(QCoreApplication& app,
                                                        std::function<void()> ending);

}  // namespace velmorad::screens
