#include "velmorad/values/value_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fixtures.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;
using testing::SameBits;

using testing::kCells;
using testing::LineEnds;
using testing::ReadBytes;
using testing::WriteBytes;

fs::perms Permissions(const fs::path& path) {
    return fs::status(path).permissions();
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

    // The names in the folder: a leftover temporary file shows up here.
    [[nodiscard]] std::set<std::string> Entries(const fs::path& folder) const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // A table whose text is longer than any limit below and that differs from
    // every file written before the test's write.
    static ValueTable SomeTable() {
        ValueTable table;
        for (int field = 1; field <= kFields; ++field) {
            table.setCell(2, field, field * 1.5);
        }
        return table;
    }

    fs::path dir_;
};

// --- Reading -----------------------------------------------------------------

TEST_F(ValueFileTest, NoFileLeavesTheTableAsItWas) {
    ValueTable table;
    table.setCell(2, 5, 3.5);

    ReadValueFile(table, dir_);

    ValueTable expected;
    expected.setCell(2, 5, 3.5);
    EXPECT_TRUE(SameBits(table, expected));
}

TEST_F(ValueFileTest, FolderNamedLikeTheFileLeavesTheTableAsItWas) {
    fs::create_directory(file());
    ValueTable table;
    table.setCell(1, 1, 1.0);

    ReadValueFile(table, dir_);

    EXPECT_EQ(table.cell(1, 1), 1.0);
}

TEST_F(ValueFileTest, TwentyLinesFillRowOneAndEightFieldsOfRowTwo) {
    std::string text;
    for (int line = 1; line <= 20; ++line) {
        text += std::to_string(line) + "\r\n";
    }
    WriteBytes(file(), text);
    ValueTable table;

    ReadValueFile(table, dir_);

    for (int line = 1; line <= kCells; ++line) {
        const ValueTable::Cell cell =
            table.cell((line - 1) / kFields + 1, (line - 1) % kFields + 1);
        EXPECT_EQ(cell, line <= 20 ? ValueTable::Cell(line) : std::nullopt) << "line " << line;
    }
    ASSERT_TRUE(WriteValueFile(table, dir_));
    EXPECT_EQ(ReadBytes(file()), text + LineEnds(kCells - 20));
}

// Only whole lines within the first 64 KiB count, so a huge file is never read
// whole; the line that the bound cuts is not read as a number.
TEST_F(ValueFileTest, LineBeyondTheReadBoundIsNotRead) {
    WriteBytes(file(), "1\r\n" + std::string(100 * 1024, ' ') + "5\r\n3\r\n");
    ValueTable table;

    ReadValueFile(table, dir_);

    EXPECT_EQ(table.cell(1, 1), 1.0);
    EXPECT_EQ(table.cell(1, 2), std::nullopt);
    EXPECT_EQ(table.cell(1, 3), std::nullopt);
}

// --- Writing -----------------------------------------------------------------

TEST_F(ValueFileTest, EmptyTableWrites72BytesOfLineEnds) {
    ASSERT_TRUE(WriteValueFile(ValueTable{}, dir_));

    EXPECT_EQ(ReadBytes(file()), LineEnds(kCells));
    EXPECT_EQ(fs::file_size(file()), 72u);
}

TEST_F(ValueFileTest, AwkwardDoublesComeBackBitForBit) {
    const double awkward[] = {
        0.1,  1e-300, 5e-324, 123456789.123,           -0.0, 1.7976931348623157e308,
        -1.0, 0.0,    1e22,   -2.2250738585072014e-308};
    ValueTable written;
    int index = 0;
    for (int configuration = 1; configuration <= kConfigurations; ++configuration) {
        for (int field = 1; field <= kFields; field += 1 + configuration % 2) {
            written.setCell(configuration, field, awkward[index++ % std::size(awkward)]);
        }
    }
    ASSERT_TRUE(WriteValueFile(written, dir_));
    ValueTable read;

    ReadValueFile(read, dir_);

    EXPECT_TRUE(SameBits(read, written)) << ReadBytes(file());
}

TEST_F(ValueFileTest, DefaultFolderIsTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const WriteResult result = WriteValueFile(SomeTable());
    ValueTable table;
    ReadValueFile(table);
    fs::current_path(before);

    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(ReadBytes(file()), ValueFileText(SomeTable()));
    EXPECT_TRUE(SameBits(table, SomeTable()));
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

TEST_F(ValueFileTest, NewFileGetsTheModeTheUmaskAllows) {
    const ScopedUmask umask(027);

    ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

    EXPECT_EQ(Permissions(file()), fs::perms(0640));
}

// The umask would narrow a new file to 0600; the replaced file keeps 0644.
TEST_F(ValueFileTest, ReplacedFileKeepsItsPermissions) {
    WriteBytes(file(), "old\r\n");
    fs::permissions(file(), fs::perms(0644));
    const ScopedUmask umask(077);

    ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

    EXPECT_EQ(Permissions(file()), fs::perms(0644));
    EXPECT_EQ(ReadBytes(file()), ValueFileText(SomeTable()));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{std::string(kValueFileName)});
}

TEST_F(ValueFileTest, LinkStaysALinkAndItsTargetGetsTheContent) {
    fs::create_directory(dir_ / "stored");
    WriteBytes(dir_ / "stored" / "values.txt", "old\r\n");
    fs::create_symlink("stored/values.txt", file());

    ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(fs::read_symlink(file()), "stored/values.txt");
    EXPECT_EQ(ReadBytes(dir_ / "stored" / "values.txt"), ValueFileText(SomeTable()));
    EXPECT_EQ(Entries(dir_ / "stored"), std::set<std::string>{"values.txt"});
}

TEST_F(ValueFileTest, LinkToAMissingFileCreatesItsTarget) {
    fs::create_symlink("values.txt", file());

    ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(ReadBytes(dir_ / "values.txt"), ValueFileText(SomeTable()));
}

// --- Failing writes ----------------------------------------------------------

// Lowers the file-size limit so that a real write fails with EFBIG, and ignores
// the SIGXFSZ that would otherwise end the process; both are restored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST_F(ValueFileTest, WriteCutShortKeepsThePreviousFileAndLeavesNoTemporaryFile) {
    const std::string previous = "1\r\n2\r\n" + LineEnds(kCells - 2);
    WriteBytes(file(), previous);

    WriteResult result;
    {
        const FileSizeLimit limit(10);
        result = WriteValueFile(SomeTable(), dir_);
    }

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(dir_.string()), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("too large"), std::string::npos) << result.message;
    EXPECT_EQ(ReadBytes(file()), previous);
    EXPECT_EQ(Entries(dir_), std::set<std::string>{std::string(kValueFileName)});
}

TEST_F(ValueFileTest, FolderThatIsARegularFileFails) {
    WriteBytes(dir_ / "plain", "x");

    const WriteResult result = WriteValueFile(SomeTable(), dir_ / "plain");

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find((dir_ / "plain").string()), std::string::npos) << result.message;
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "x");
}

TEST_F(ValueFileTest, MissingFolderFails) {
    const WriteResult result = WriteValueFile(SomeTable(), dir_ / "missing");

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find((dir_ / "missing").string()), std::string::npos)
        << result.message;
    EXPECT_EQ(Entries(dir_), std::set<std::string>{});
}

TEST_F(ValueFileTest, FolderNamedLikeTheFileIsNotReplaced) {
    fs::create_directory(file());

    const WriteResult result = WriteValueFile(SomeTable(), dir_);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(file().string()), std::string::npos) << result.message;
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{std::string(kValueFileName)});
}

// A folder that takes no new file but holds a writable value file: the file is
// overwritten in place. Root may create files anywhere, so the write runs in a
// child process under an unprivileged user id.
TEST_F(ValueFileTest, FolderWithoutWritePermissionIsWrittenInPlace) {
    WriteBytes(file(), "old\r\n");
    fs::permissions(file(), fs::perms(0666));
    fs::permissions(dir_, fs::perms(0555));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            std::_Exit(2);
        }
        const WriteResult result = WriteValueFile(SomeTable(), dir_);
        if (!result) {
            std::fprintf(stderr, "%s\n", result.message.c_str());
        }
        std::_Exit(result ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(file()), ValueFileText(SomeTable()));
    EXPECT_EQ(Permissions(file()), fs::perms(0666));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{std::string(kValueFileName)});
}

}  // namespace
}  // namespace velmorad::values
