// Starts a program on the X display and measures it from outside: how long
// its first window took to be mapped and then drawn, its peak resident memory
// at those moments, and, when told where to click, how long it took to exit
// after the last click.
//
//   velmorad_mapwait [--settle MS] [--timeout S] [--term] [--click X,Y,H]... -- PROGRAM [ARG...]
//
// A click's X,Y are pixels in a client area H pixels high at the bottom of
// the program's most recently mapped window (below any menu bar), clicked
// once that window has been drawn and SETTLE ms (default 300) have passed.
// Every click but the last waits for the program's next window; the last
// waits for the program to exit, or with --term for its next window too,
// after which the program is sent SIGTERM. Without clicks the program is
// sent SIGTERM once its first window has been drawn. The helper selects the
// root window's structure events before it starts the program, so no window
// of the program escapes it.
//
// Prints one line of key=value pairs, memory in KiB, map and paint times in
// milliseconds since the fork, clickN_ms from the Nth click to the drawing of
// the window it brought, quit_ms from the last click to the exit:
//   map_ms paint_ms hwm_map_kib rss_map_kib hwm_paint_kib [clickN_ms]... [quit_ms] [exit]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Click {
    int x;
    int y;
    int clientHeight;
};

struct Options {
    int settleMs = 300;
    int timeoutS = 30;
    bool term = false;
    std::vector<Click> clicks;
    char** program = nullptr;
};

struct Memory {
    long hwmKiB = -1;  // VmHWM: the peak resident set so far
    long rssKiB = -1;  // VmRSS: the resident set now
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "velmorad_mapwait: %s\n", what);
    std::exit(1);
}

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool ParseInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<Click> ParseClick(std::string_view text) {
    Click click{};
    const auto first = text.find(',');
    const auto second = text.find(',', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos ||
        !ParseInt(text.substr(0, first), click.x) ||
        !ParseInt(text.substr(first + 1, second - first - 1), click.y) ||
        !ParseInt(text.substr(second + 1), click.clientHeight)) {
        return std::nullopt;
    }
    return click;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            if (i + 1 >= argc) {
                break;
            }
            options.program = argv + i + 1;
            return options;
        }
        if (arg == "--settle" && hasValue && ParseInt(argv[i + 1], options.settleMs)) {
            ++i;
        } else if (arg == "--timeout" && hasValue && ParseInt(argv[i + 1], options.timeoutS)) {
            ++i;
        } else if (arg == "--term") {
            options.term = true;
        } else if (arg == "--click" && hasValue) {
            const std::optional<Click> click = ParseClick(argv[++i]);
            if (!click) {
                Fail("a click is X,Y,CLIENT_HEIGHT in pixels");
            }
            options.clicks.push_back(*click);
        } else {
            break;
        }
    }
    Fail(
        "usage: velmorad_mapwait [--settle MS] [--timeout S] [--term] [--click X,Y,H]... -- "
        "PROGRAM");
}

Memory ReadMemory(pid_t pid) {
    Memory memory;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        long* field = line.starts_with("VmHWM:")   ? &memory.hwmKiB
                      : line.starts_with("VmRSS:") ? &memory.rssKiB
                                                   : nullptr;
        if (field) {
            *field = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return memory;
}

// A window may be gone by the time a request about it arrives; that is no
// fault of the measurement.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

class Session {
public:
    Session(Display* display, int damageEventBase, pid_t pid, int pidFd, double deadlineMs)
        : display_(display),
          root_(DefaultRootWindow(display)),
          damageNotify_(damageEventBase + XDamageNotify),
          pid_(pid),
          pidFd_(pidFd),
          deadlineMs_(deadlineMs),
          pidAtom_(XInternAtom(display, "_NET_WM_PID", False)) {}

    // Waits for the program's next top-level window to be mapped, then drawn;
    // the times at both and the memory at both.
    struct Shown {
        Window window;
        double mapMs;
        double paintMs;
        Memory atMap;
        Memory atPaint;
    };
    Shown waitForWindow() {
        Shown shown{};
        XEvent event;
        while (true) {
            next(event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
                // Before the window is mapped, so that its first drawing is seen.
                XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == MapNotify && event.xmap.event == root_ &&
                       !event.xmap.override_redirect && belongsToProgram(event.xmap.window)) {
                shown.mapMs = NowMs();
                shown.atMap = ReadMemory(pid_);
                shown.window = event.xmap.window;
                break;
            }
        }
        while (true) {
            next(event);
            if (event.type == damageNotify_ &&
                reinterpret_cast<XDamageNotifyEvent&>(event).drawable == shown.window) {
                shown.paintMs = NowMs();
                shown.atPaint = ReadMemory(pid_);
                return shown;
            }
        }
    }

    // Presses and releases the first button at the click's point in window;
    // returns the time just before the press.
    double click(Window window, const Click& click) {
        XWindowAttributes attributes{};
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        if (!XGetWindowAttributes(display_, window, &attributes) ||
            !XTranslateCoordinates(display_, window, root_, 0, 0, &rootX, &rootY, &child)) {
            abandon("the window to click is gone");
        }
        const int x = rootX + click.x;
        const int y = rootY + attributes.height - click.clientHeight + click.y;
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
        const double pressMs = NowMs();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        return pressMs;
    }

    // Waits for the program to exit; the time waitpid returned and its status.
    std::pair<double, int> waitForExit() {
        pollfd exited{pidFd_, POLLIN, 0};
        if (poll(&exited, 1, remainingMs()) <= 0) {
            abandon("the program did not exit in time");
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        return {NowMs(), status};
    }

private:
    // Ends the program, so that a failed measurement leaves nothing running.
    [[noreturn]] void abandon(const char* what) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        Fail(what);
    }

    int remainingMs() const {
        const double left = deadlineMs_ - NowMs();
        return left > 0 ? static_cast<int>(left) + 1 : 0;
    }

    // The next X event; fails when the program exits first or time runs out.
    void next(XEvent& event) {
        while (!XPending(display_)) {
            pollfd fds[] = {{ConnectionNumber(display_), POLLIN, 0}, {pidFd_, POLLIN, 0}};
            const int ready = poll(fds, 2, remainingMs());
            if (ready <= 0) {
                abandon("timed out waiting for the program's window");
            }
            if (fds[1].revents & POLLIN) {
                abandon("the program exited before its window was drawn");
            }
        }
        XNextEvent(display_, &event);
    }

    // The window's _NET_WM_PID is the program's; a window without one counts,
    // since nothing else runs on this display.
    bool belongsToProgram(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) != Success ||
            !data) {
            return true;
        }
        unsigned long windowPid = 0;
        std::memcpy(&windowPid, data, sizeof windowPid);
        XFree(data);
        return count != 1 || format != 32 || windowPid == static_cast<unsigned long>(pid_);
    }

    Display* display_;
    Window root_;
    int damageNotify_;
    pid_t pid_;
    int pidFd_;
    double deadlineMs_;
    Atom pidAtom_;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        Fail("cannot open the display");
    }
    int damageEvent = 0;
    int damageError = 0;
    int xtestEvent = 0;
    int xtestError = 0;
    int major = 0;
    int minor = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        Fail("the display lacks the Damage or XTest extension");
    }
    XSetErrorHandler(IgnoreXError);
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double startMs = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        Fail("fork failed");
    }
    if (pid == 0) {
        execvp(options.program[0], options.program);
        std::perror(options.program[0]);
        _exit(127);
    }
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        kill(pid, SIGKILL);
        Fail("pidfd_open failed");
    }

    Session session(display, damageEvent, pid, pidFd, startMs + options.timeoutS * 1e3);
    Session::Shown shown = session.waitForWindow();
    std::printf("map_ms=%.3f paint_ms=%.3f hwm_map_kib=%ld rss_map_kib=%ld hwm_paint_kib=%ld",
                shown.mapMs - startMs, shown.paintMs - startMs, shown.atMap.hwmKiB,
                shown.atMap.rssKiB, shown.atPaint.hwmKiB);

    if (options.clicks.empty()) {
        kill(pid, SIGTERM);
        session.waitForExit();
        std::printf("\n");
        return 0;
    }
    double pressMs = 0;
    for (std::size_t i = 0; i < options.clicks.size(); ++i) {
        // Let the program finish what follows its first drawing before the click.
        usleep(static_cast<useconds_t>(options.settleMs) * 1000);
        pressMs = session.click(shown.window, options.clicks[i]);
        if (i + 1 < options.clicks.size() || options.term) {
            shown = session.waitForWindow();
            std::printf(" click%zu_ms=%.3f", i + 1, shown.paintMs - pressMs);
        }
    }
    if (options.term) {
        kill(pid, SIGTERM);
    }
    const auto [exitMs, status] = session.waitForExit();
    if (!options.term) {
        std::printf(" quit_ms=%.3f", exitMs - pressMs);
    }
    std::printf(" exit=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
