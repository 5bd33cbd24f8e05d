#pragma once

#include <array>
#include <cstddef>

#include "CROSS_3.h"
#include "CROSS_4.h"
#include "CROSS_5.h"

namespace velmorad::screens {

// The seven screens, e2, the notice of entries not saved, and e3, the notice
// of a failed print or help; each exists at most once in a run.
enum class ScreenId { COpen, Config, Micro, Embed, Strip, E1, CEnd, E2, E3 };

// A calculator screen: its layout (name, configuration, place and geometry
// rows) and the button of the chooser that opens it.
struct CalculatorScreenEntry {
    ScreenId id;
    const CalculatorLayout* layout;
    const char* chooserButton;
};

// The calculator screens, in the chooser's order.
inline constexpr CalculatorScreenEntry kCalculatorScreens[] = {
    {ScreenId::Micro, &kMicroLayout, "Command1"},
    {ScreenId::Embed, &kEmbedLayout, "Command2"},
    {ScreenId::Strip, &kStripLayout, "Command3"},
};

// c_open, config and the calculator screens: exactly one of them is visible
// between the start and the end of a run.
inline constexpr auto kMainScreens = [] {
    std::array<ScreenId, 2 + std::size(kCalculatorScreens)> ids{ScreenId::COpen, ScreenId::Config};
    for (std::size_t k = 0; k < std::size(kCalculatorScreens); ++k) {
        ids[2 + k] = kCalculatorScreens[k].id;
    }
    return ids;
}();

// The calculator screen's entry, or nullptr for any other screen.
constexpr const CalculatorScreenEntry* CalculatorScreenOf(ScreenId id) {
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        if (calculator.id == id) {
            return &calculator;
        }
    }
    return nullptr;
}

}  // namespace velmorad::screens
