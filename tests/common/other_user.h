#pragma once

// Another user's id, for what permissions decide; POSIX only.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace velmorad::testing {

// The unprivileged user and group nobody, nogroup.
inline constexpr uid_t kNobody = 65534;

// Drops root for the unprivileged user; false where that fails.
inline bool BecomeNobody() {
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

// Runs body in a forked child, for what must not touch this process: another
// user id, a private mount, a signal that ends it. The child's answer comes
// back: empty when all went as expected, else what went wrong, or "skip: "
// and why the case cannot run here.
inline std::string InChild(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    std::fflush(nullptr);  // what is buffered is written once, not by both
    const pid_t child = ::fork();
    if (child < 0) {
        return "no fork";
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string answer = body();
        const bool sent = ::write(pipeEnds[1], answer.data(), answer.size()) ==
                          static_cast<ssize_t>(answer.size());
        std::_Exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got > 0 ? got : 0));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child ended abnormally (status " + std::to_string(status) + ") " + answer;
    }
    return answer;
}

}  // namespace velmorad::testing
