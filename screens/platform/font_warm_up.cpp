#include "platform/font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velmorad::screens {
namespace {

// The program's threads allocate little and seldom at once: one heap serves
// them all, where glibc would give each new thread a heap of its own, whose
// pages would add to the program's memory.
void OneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

FontWarmUp::FontWarmUp()
    : thread_((OneHeap(), [] { static_cast<void>(QFontDatabase::families()); })) {}

FontWarmUp::~FontWarmUp() {
    thread_.join();
}

}  // namespace velmorad::screens
