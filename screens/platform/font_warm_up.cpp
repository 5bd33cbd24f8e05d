#include "platform/font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velmorad::screens {

// Only where fontconfig lists the faces: Windows' font database, set up off
// the screens' thread, crashes the program under Wine.
FontWarmUp::FontWarmUp() {
#ifndef Q_OS_WIN
#ifdef __GLIBC__
    // The program's threads allocate little and seldom at once: one heap
    // serves them all, where glibc would give each new thread a heap of its
    // own, whose pages would add to the program's memory.
    mallopt(M_ARENA_MAX, 1);
#endif
    thread_ = std::thread([] { static_cast<void>(QFontDatabase::families()); });
#endif
}

FontWarmUp::~FontWarmUp() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace velmorad::screens
