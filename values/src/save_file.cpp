#include "save_file.h"

#include <new>
#include <utility>

namespace velmorad::values::detail {

WriteResult SaveFile(const std::filesystem::path& path, std::string_view bytes) {
    // Every system call reports through its own error value, so only an
    // allocation can throw.
    try {
        return SaveWithSystemCalls(path, bytes);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

WriteResult OutOfMemory() {
    WriteResult failed = WriteResult::Failure("out of memory");
    failed.reason = "out of memory";  // short enough to need no allocation
    return failed;
}

WriteResult SaveFailure(std::string_view failure, const std::filesystem::path& path,
                        std::string reason) {
    // Without "./" steps, as the notice shows it; the path itself stays as
    // given, since ".." after a link means something else than without it.
    WriteResult failed = WriteResult::Failure(std::string(failure) + " " +
                                              PathText(path.lexically_normal()) + ": " + reason);
    failed.reason = std::move(reason);
    return failed;
}

}  // namespace velmorad::values::detail
