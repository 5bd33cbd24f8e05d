#pragma once

#include <string_view>

class QWidget;

namespace velmorad::screens::artwork {

// The pictures kept with the screens, compiled into the program: each SVG of
// assets/ as recorded on the build machine (tools/record_picture.cpp).
inline constexpr const char* kLogo = ":/assets/logo.picture";
inline constexpr const char* kBanner = ":/assets/banner.picture";
inline constexpr const char* kWarning = ":/assets/warning.picture";
inline constexpr const char* kMicrostrip = ":/assets/microstrip.picture";
inline constexpr const char* kEmbeddedMicrostrip = ":/assets/embedded_microstrip.picture";
inline constexpr const char* kStripline = ":/assets/stripline.picture";

// The small logo of the chooser and the calculator screens, in pixels.
inline constexpr int kSmallLogoWidth = 175;
inline constexpr int kSmallLogoHeight = 66;

// What a picture shows, in words, for screen readers.
struct Words {
    std::string_view resource;
    const char* name;
    const char* description;
};

// What assets/warning.svg says: its heading, a point, then its lines.
inline constexpr const char* kWarningText =
    "WARNING. The results obtained with this program are only approximate, and the final "
    "design may have characteristics that differ from these results. The user uses this "
    "program at his or her own risk and agrees to hold Brenwick harmless from any loss that "
    "may result from its use.";

inline constexpr Words kWords[] = {
    {kLogo, "Brenwick Circuit Engineering", "The Brenwick Circuit Engineering logo"},
    {kBanner, "Brenwick Printed Circuit Board Crosstalk Calculator",
     "The title: Brenwick, Printed Circuit Board, Crosstalk Calculator"},
    {kWarning, kWarningText, kWarningText},
    {kMicrostrip, "Microstrip",
     "Trace 1 and trace 2 side by side at the same height H above one plane, their centres "
     "D apart."},
    {kEmbeddedMicrostrip, "Embedded Microstrip",
     "Trace 1 at height H1 and trace 2, lower, at height H2 above one plane, inside the "
     "dielectric, their centres D apart."},
    {kStripline, "Stripline",
     "Trace 1 and trace 2, lower, between an upper and a lower plane: H1a and H2a from each "
     "trace up to the upper plane, H1b and H2b down to the lower plane, their centres D "
     "apart."},
};

// No words at all. A picture without words of its own is a programming
// error, which the tests catch; readers are not told another picture's.
inline constexpr Words kNoWords{{}, "", ""};

// The words of a picture; every picture above has them.
constexpr const Words& WordsFor(std::string_view resource) {
    for (const Words& words : kWords) {
        if (words.resource == resource) {
            return words;
        }
    }
    return kNoWords;
}

// Gives each picture of the client area its words, for screen readers.
void NamePictures(QWidget& client);

}  // namespace velmorad::screens::artwork
