#pragma once

#include <functional>

#include "platform/failure.h"

class QString;
class QWidget;

namespace velmorad::screens {

// The help document installed with the program, found beside the executable
// so that the build tree, an installed program and an unpacked package all
// find their own copy.
[[nodiscard]] QString HelpDocumentPath();

// How long the desktop's opener is watched for the end that says it found no
// viewer; one still running then is the viewer, or has handed the document on.
inline constexpr int kHelpWatchSeconds = 5;

// Starts the help viewer on the help document and leaves it alone. `told`
// runs on the screens' thread, while the client lives, once it is known how
// the start went: at once on Windows, whose shell answers when it opens the
// document; on Linux when the opener ends, or after kHelpWatchSeconds with
// nothing to tell. When no viewer can be started, or the opener ends saying
// it found none, one line on standard error says so, and `told` gets the
// failure for the user.
void StartHelpViewer(QWidget& client, std::function<void(const Failure&)> told);

// The failure told for the opener's answer (on Linux xdg-open's exit status,
// on Windows the shell's code of a failed open), from the system's one
// table; an answer that no row names gets the last row, with the answer.
[[nodiscard]] Failure HelpFailureOf(int status);

}  // namespace velmorad::screens
