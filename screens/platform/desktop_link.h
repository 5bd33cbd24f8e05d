#pragma once

#include <QApplication>
#include <QObject>
#include <functional>
#include <memory>

namespace velmorad::screens {

// Makes the application, which opens the display. Where no display can be
// opened (DISPLAY unset or naming no server, no Wayland compositor), Qt's
// own messages and abort are replaced by one line on standard error naming
// what was tried, and the program ends with status 1; so it does, with a
// line naming the display and its depth, on a display of too few colours
// (an 8-bit one). Otherwise Qt's messages of the start are passed on as they
// came.
[[nodiscard]] std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv);

// When the display goes away under the running program (the X server ends,
// the Wayland compositor dies), Qt ends the process from inside the event
// loop. Before it does, lost runs, once, on the program's thread; then the
// program ends with status 1, whatever lost did.
void WatchDisplayLoss(std::function<void()> lost);

// A session manager ends its session by sending the application a Quit event
// (the X session protocol's Die, after it has asked the program to save),
// which would end the event loop with nothing saved. Installed on the
// application, this runs ending instead, for as long as ending says it has
// taken the request (true); a request it declines goes on to Qt.
class QuitRequestFilter : public QObject {
    Q_OBJECT
public:
    explicit QuitRequestFilter(std::function<bool()> ending, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> ending_;
};

}  // namespace velmorad::screens
