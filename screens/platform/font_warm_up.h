#pragma once

#include <thread>

namespace velmorad::screens {

// Sets up Qt's font database on a thread of its own while it lives, from
// when the application is made: the font system's start (reading the
// machine's font configuration and listing its faces) then overlaps the
// building and showing of the first screen instead of delaying its first
// drawing. Qt's font database is thread-safe; the screens' first text waits
// for it if it is not ready. The destructor waits for the thread. On Linux
// only (fontconfig's database); elsewhere it does nothing.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace velmorad::screens
