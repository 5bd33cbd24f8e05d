#pragma once

#include "screen_window.h"

namespace velmorad::screens {

// The missing-data notice e1, shared by the three calculator screens.
class E1 : public ScreenWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = "e1";
    E1();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace velmorad::screens
