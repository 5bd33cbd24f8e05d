#pragma once

namespace velmorad::screens {

// Runs first in main, before anything opens a file or a connection.
// Standard input, output and error that a launcher left closed are opened on
// /dev/null, so that no later file or display connection takes their numbers
// and a message meant for standard error never lands in it. SIGXFSZ is
// ignored, so that a write beyond a file-size limit (ulimit -f) fails with
// EFBIG and is told as any failed save instead of killing the program; and
// SIGPIPE, so that a write to a standard error nobody reads fails and is
// dropped. The help viewer's opener gets both back at their defaults.
void PrepareProcess();

}  // namespace velmorad::screens
