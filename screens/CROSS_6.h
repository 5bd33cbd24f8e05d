#pragma once

#include "kit/screen_window.h"

namespace velmorad::screens {

// The missing-data notice e1, shared by the three calculator screens.
class E1 : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "e1";
    static constexpr const char* kOk = "Command1";
    E1();
};

}  // namespace velmorad::screens
