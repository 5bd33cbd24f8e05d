#include "platform/process_start.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace velmorad::screens {

void PrepareProcess() {
#ifndef _WIN32
    // Lowest numbers first: open() takes the lowest free one, so each
    // closed descriptor gets /dev/null in turn.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
    // A standard error whose reader has gone (a launcher that piped the
    // output and ended) fails each write with EPIPE, and the line is dropped,
    // instead of the first of Qt's warnings or the program's lines ending it.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace velmorad::screens
