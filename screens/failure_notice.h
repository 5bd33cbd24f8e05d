#pragma once

#include "kit/screen_window.h"
#include "platform/failure.h"

namespace velmorad::screens {

// The notice e3: printing a screen or starting the help viewer failed. It
// says what failed and what to do, over the screen it came from, and its
// "OK" puts it away; no entry changes.
class E3 : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "e3";
    static constexpr const char* kOk = "Command1";
    E3();

    void tell(const Failure& failure);
};

}  // namespace velmorad::screens
