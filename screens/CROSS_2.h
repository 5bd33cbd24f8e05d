#pragma once

#include "kit/screen_window.h"

namespace velmorad::screens {

// The configuration chooser config: a button beside each cross-section's
// diagram, "Quit" and Help.
class Config : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "config";
    static constexpr const char* kQuit = "Command4";
    Config();
};

}  // namespace velmorad::screens
