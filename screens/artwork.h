#pragma once

namespace velmorad::screens::artwork {

// The pictures kept with the screens, compiled into the program.
inline constexpr const char* kLogo = ":/assets/logo.svg";
inline constexpr const char* kBanner = ":/assets/banner.svg";
inline constexpr const char* kWarning = ":/assets/warning.svg";
inline constexpr const char* kMicrostrip = ":/assets/microstrip.svg";
inline constexpr const char* kEmbeddedMicrostrip = ":/assets/embedded_microstrip.svg";
inline constexpr const char* kStripline = ":/assets/stripline.svg";

// The small logo of the chooser and the calculator screens, in pixels.
inline constexpr int kSmallLogoWidth = 175;
inline constexpr int kSmallLogoHeight = 66;

}  // namespace velmorad::screens::artwork
