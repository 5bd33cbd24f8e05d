#pragma once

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

}  // namespace velmorad::screens::artwork
