#pragma once

#include "screen_window.h"

namespace velmorad::screens {

// The opening screen c_open: the logo, the warning, "Agree" and "Disagree".
class COpen : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "c_open";
    COpen();
};

}  // namespace velmorad::screens
