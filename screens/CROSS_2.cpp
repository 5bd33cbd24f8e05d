/*
 * Builds the chooser window from a constant table of elements, then gives its pictures and
 * caption-less buttons words for screen readers. The table has to be built first, because both
 * naming steps look up the finished child widgets.
 */
#include "CROSS_2.h"

#include <QWidget>

#include "artwork.h"
#include "kit/elements.h"
#include "screen_table.h"

namespace velmorad::screens {
namespace {

using namespace artwork;

// The order of kCalculatorScreens matters here: entries 0, 1 and 2 are placed by index beside the
// microstrip, embedded microstrip and stripline diagrams, so reordering them would put a button
// next to another screen's picture.
constexpr Element kLayout[] = {
    Picture("Picture4", {120, 120, 2775, 1095}, kLogo, kSmallLogoWidth, kSmallLogoHeight),
    Picture("Picture1", {4920, 2160, 3855, 1095}, kMicrostrip),
    Picture("Picture2", {5040, 3480, 3855, 1335}, kEmbeddedMicrostrip),
    Picture("Picture3", {4680, 4920, 4215, 1815}, kStripline),
    // Beside each diagram, the button that opens its calculator screen.
    Button(kCalculatorScreens[0].chooserButton, {3720, 2280, 735, 495}, ""),
    Button(kCalculatorScreens[1].chooserButton, {3720, 3840, 735, 495}, ""),
    Button(kCalculatorScreens[2].chooserButton, {3720, 5160, 735, 495}, ""),
    Button(Config::kQuit, {360, 6000, 1215, 495}, "Quit"),
    Label("Label1", {240, 2640, 2895, 495}, "Select", 24),
    Label("Label2", {240, 3240, 3375, 735}, "Configuration", 24),
    Picture("Picture5", {4680, 120, 3975, 1215}, kBanner),
};

}  // namespace

Config::Config() : ScreenWindow({kName, "Brenwick", {60, 660, 9045, 6630}, "help"}) {
    BuildElements(client(), kLayout);
    artwork::NamePictures(*client());
    // The caption-less buttons are named after the diagram of the screen
    // each opens, the one beside it.
    for (const CalculatorScreenEntry& calculator : kCalculatorScreens) {
        // Each entry needs its button in kLayout, or this lookup by object name gives null.
        auto* control =
            client()->findChild<QWidget*>(QString::fromLatin1(calculator.chooserButton));
        // The diagram's text is its resource path, the key WordsFor matches.
        const Words& words = WordsFor(calculator.layout->diagram.text);
        control->setAccessibleName(QString::fromUtf8(words.name));
        control->setAccessibleDescription(QString::fromUtf8(words.description));
    }
}

}  // namespace velmorad::screens
