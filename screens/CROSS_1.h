#pragma once

#include "kit/screen_window.h"

namespace velmorad::screens {

// The opening screen c_open: the logo, the warning, "Agree" and "Disagree".
class COpen : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "c_open";
    static constexpr const char* kAgree = "Command1";
    static constexpr const char* kDisagree = "Command2";
    COpen();
};

}  // namespace velmorad::screens
