/*
 * Gives each screen id its name: a calculator screen's comes from the layout in its table row, any
 * other's from its own class.
 */
#include "screen_table.h"

#include "CROSSEND.h"
#include "CROSS_1.h"
#include "CROSS_2.h"
#include "CROSS_6.h"
#include "failure_notice.h"
#include "not_saved_notice.h"

namespace velmorad::screens {

const CalculatorScreenEntry* CalculatorScreenOf(ScreenId id) {
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        if (calculator.id == id) {
            return &calculator;
        }
    }
    return nullptr;
}

const char* ScreenName(ScreenId id) {
    switch (id) {
        case ScreenId::COpen:
            return COpen::kName;
        case ScreenId::Config:
            return Config::kName;
        case ScreenId::E1:
            return E1::kName;
        case ScreenId::CEnd:
            return CEnd::kName;
        case ScreenId::E2:
            return E2::kName;
        case ScreenId::E3:
            return E3::kName;
        default:
            // Micro, Embed and Strip land here and have table rows, so the pointer is not null; a
            // new ScreenId needs a case above or a row.
            return CalculatorScreenOf(id)->layout->name;
    }
}

}  // namespace velmorad::screens
