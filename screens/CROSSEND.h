#pragma once

#include "screen_window.h"

namespace velmorad::screens {

// The closing screen c_end: loading it saves the entries and ends the
// program, so it is never displayed.
class CEnd : public ScreenWindow {
    Q_OBJECT
public:
    CEnd();
};

}  // namespace velmorad::screens
