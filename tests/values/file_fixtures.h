#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/files.h"
#include "common/other_user.h"
#include "fixtures.h"
#include "velmorad/values/entry_store.h"

namespace velmorad::values::testing {

namespace fs = std::filesystem;

using velmorad::testing::BecomeNobody;
using velmorad::testing::FileSizeLimit;
using velmorad::testing::InChild;
using velmorad::testing::kNobody;
using velmorad::testing::ReadBytes;
using velmorad::testing::WriteBytes;

// A value file of an earlier run, which a failed save must leave as it is.
inline const std::string kPrevious = "1\r\n2\r\n" + LineEnds(kCells - 2);

inline fs::perms Permissions(const fs::path& path) {
    return fs::status(path).permissions();
}

// The names in a folder: a leftover temporary file shows up here.
inline std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every name below the folder with its kind and content, to show that nothing
// there changed.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string& seen = state[entry.path().string()];
        seen = std::to_string(static_cast<int>(status.type())) + " " +
               std::to_string(static_cast<unsigned>(status.permissions()));
        if (status.type() == fs::file_type::symlink) {
            seen += " -> " + fs::read_symlink(entry.path()).string();
        } else if (status.type() == fs::file_type::regular) {
            seen += " " + ReadBytes(entry.path());
        }
    }
    return state;
}

// Reports the child's answer as a failure or a skip.
#define VELMORAD_EXPECT_CHILD(answer)                                   \
    do {                                                                \
        const std::string child_answer = (answer);                      \
        if (child_answer.starts_with("skip: ")) {                       \
            GTEST_SKIP() << child_answer.substr(6);                     \
        }                                                               \
        EXPECT_EQ(child_answer, "") << "as the child process found it"; \
    } while (false)

// In a child: a private mount namespace with a fresh tmpfs at folder, so that
// a full disk is real yet touches nothing else. Empty on success, else a skip.
inline std::string MountTmpfs(const fs::path& folder, const std::string& options) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("velmorad-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return std::string("skip: no private tmpfs may be mounted here: ") + std::strerror(errno);
    }
    return {};
}

// Fills the file system holding folder up to its last byte.
inline void FillUp(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// A private folder for each test, one that another user may enter.
class ValueFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmorad-values-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::permissions(dir_, fs::perms(0755));
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    [[nodiscard]] fs::path file() const { return dir_ / kValueFileName; }

    // A table whose text is longer than any limit below and that differs from
    // every file written before the test's write.
    static ValueTable SomeTable() {
        ValueTable table;
        for (int field = 1; field <= kCellsPerRow; ++field) {
            table.setCell(2, field, field * 1.5);
        }
        return table;
    }

    fs::path dir_;
};

}  // namespace velmorad::values::testing
