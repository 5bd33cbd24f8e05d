#pragma once

#include "platform/failure.h"

class QString;

namespace velmorad::screens {

// The help document installed with the program, found beside the executable
// so that the build tree, an installed program and an unpacked package all
// find their own copy.
[[nodiscard]] QString HelpDocumentPath();

// Starts the help viewer on the help document and forgets it: detached, never
// waited on. When it cannot be started at all, one line on standard error
// says so, and the failure is returned for the user.
[[nodiscard]] Failure StartHelpViewer();

}  // namespace velmorad::screens
