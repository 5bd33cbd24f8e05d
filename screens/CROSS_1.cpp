#include "CROSS_1.h"

#include "artwork.h"
#include "kit/elements.h"

namespace velmorad::screens {
namespace {

constexpr Element kLayout[] = {
    Button(COpen::kDisagree, {5160, 5040, 1815, 495}, "Disagree"),
    Button(COpen::kAgree, {1680, 5040, 1695, 495}, "Agree"),
    // The vector logo is scaled to fill its box.
    Picture("Picture1", {2160, 120, 3855, 1455}, artwork::kLogo, 3855 / kTwipsPerPixel,
            1455 / kTwipsPerPixel),
    Picture("Picture2", {1680, 1680, 5295, 3255}, artwork::kWarning),
};

}  // namespace

COpen::COpen()
    : ScreenWindow({.name = kName,
                    .title = "Brenwick Crosstalk Calculator",
                    .client = {105, 390, 9075, 5625},
                    .heardAs = HeardAs::Dialog}) {
    BuildElements(client(), kLayout);
    artwork::NamePictures(*client());
    // Read out with the window, as a dialog's message is, before the focused button.
    setAccessibleDescription(QString::fromUtf8(artwork::kWarningText));
}

}  // namespace velmorad::screens
