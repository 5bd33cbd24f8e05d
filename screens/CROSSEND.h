#pragma once

#include "screen_window.h"

namespace velmorad::screens {

// The closing screen c_end: the closing step creates it, saves the entries
// and ends the program, so it is never displayed.
class CEnd : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "c_end";
    CEnd();
};

}  // namespace velmorad::screens
