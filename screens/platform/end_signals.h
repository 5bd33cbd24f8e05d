#pragma once

#include <QObject>

namespace velmorad::screens {

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal handled in the event
// loop: the handler only writes the signal's number to a pipe, which a
// socket notifier watches. One per process; a second one watches nothing.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    // The handlers and the pipe stay until the process ends, so that a late
    // signal cannot cut the program's own ending short.
    ~EndSignals() override = default;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();
};

}  // namespace velmorad::screens
