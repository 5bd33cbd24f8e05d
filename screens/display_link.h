#pragma once

#include <QApplication>
#include <functional>
#include <memory>

namespace velmorad::screens {

// Makes the application, which opens the display. Where no display can be
// opened (DISPLAY unset or naming no server, no Wayland compositor), Qt's
// own messages and abort are replaced by one line on standard error naming
// what was tried, and the program ends with status 1. Otherwise Qt's
// messages of the start are passed on as they came.
[[nodiscard]] std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv);

// When the display goes away under the running program (the X server ends,
// the Wayland compositor dies), Qt ends the process from inside the event
// loop. Before it does, lost runs, once, on the program's thread; then the
// program ends with status 1, whatever lost did.
void WatchDisplayLoss(std::function<void()> lost);

}  // namespace velmorad::screens
