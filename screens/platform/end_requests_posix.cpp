/*
 * Hands each end signal that EndSignals reads in the event loop to ending, until the caller
 * destroys the returned object.
 */
#include "platform/end_requests.h"
#include "platform/end_signals.h"

namespace velmorad::screens {

std::unique_ptr<QObject> WatchEndRequests(QCoreApplication& /*app*/, std::function<void()> ending) {
    auto watch = std::make_unique<EndSignals>();
    QObject::connect(watch.get(), &EndSignals::received, watch.get(),
                     [ending = std::move(ending)](int /*signalNumber*/) { ending(); });
    return watch;
}

}  // namespace velmorad::screens
