#include "CROSS_6.h"

#include "kit/elements.h"

namespace velmorad::screens {
namespace {

constexpr Element kLayout[] = {
    CentredLabel("cross_6", {2400, 600, 2415, 615}, "Please Enter", 18),
    CentredLabel("Label1", {2160, 1320, 2655, 615}, "All Data", 18),
    Button(E1::kOk, {3000, 2280, 975, 735}, "OK", 18),
};

}  // namespace

E1::E1()
    : ScreenWindow({.name = kName,
                    .title = "",
                    .client = {1020, 1425, 7305, 3270},
                    .dialog = true,
                    .heardAs = HeardAs::Alert}) {
    BuildElements(client(), kLayout);
    // The title stays empty; this is what a screen reader says instead.
    setAccessibleName(QStringLiteral("Please Enter All Data"));
}

}  // namespace velmorad::screens
