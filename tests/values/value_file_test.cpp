/*
 * Runs ReadValueFile and WriteValueFile against real files in the fixture's folder dir_ and
 * compares tables and bytes exactly. Reading tests plant bytes and look at the cells; writing
 * tests start from a table and look at the bytes, permissions, links and names left in the folder.
 * Failing writes compare snapshots of the folder from before and after. The working directory and
 * the umask belong to the whole process, so tests that change them put them back.
 */
#include "velmorad/values/entry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "file_fixtures.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {
namespace {

using velmorad::testing::PrintTo;
namespace fs = std::filesystem;
using testing::Entries;
using testing::FileSizeLimit;
using testing::kCaseName;
using testing::kCells;
using testing::kPrevious;
using testing::LineEnds;
using testing::Permissions;
using testing::ReadBytes;
using testing::SameBits;
using testing::Snapshot;
using testing::ValueFileTest;
using testing::WriteBytes;

// --- Reading -----------------------------------------------------------------

TEST_F(ValueFileTest, NoFileLeavesTheTableAsItWas) {
    ValueTable table;
    // A cell set beforehand shows that a missing file does not clear the table; an empty table
    // would not reveal that.
    table.setCell(2, 5, 3.5);

    const FileOutcome result = ReadValueFile(table, dir_);

    EXPECT_EQ(result.state, FileOutcome::State::Missing);
    EXPECT_EQ(result.path, fs::absolute(file()));
    EXPECT_EQ(result.reason, "");
    ValueTable expected;
    expected.setCell(2, 5, 3.5);
    EXPECT_TRUE(SameBits(table, expected));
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
            table.cell((line - 1) / kCellsPerRow + 1, (line - 1) % kCellsPerRow + 1);
        EXPECT_EQ(cell, line <= 20 ? ValueTable::Cell(line) : std::nullopt) << "line " << line;
    }
    ASSERT_TRUE(WriteValueFile(table, dir_));
    EXPECT_EQ(ReadBytes(file()), text + LineEnds(kCells - 20));
}

// Only whole lines within the first 64 KiB count, so a huge file is never read
// whole; the line that the bound cuts is not read as a number, whichever line
// ends the file uses.
class ReadBoundTest : public ValueFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadBoundTest, LineBeyondTheReadBoundIsNotRead) {
    const std::string end = GetParam();
    // The bound of 65,536 bytes falls inside the 102,400 spaces, so the 5 is not reached. The 3
    // would show up in cell 3 if reading went on past the cut line.
    WriteBytes(file(), "1" + end + std::string(100 * 1024, ' ') + "5" + end + "3" + end);
    ValueTable table;

    EXPECT_EQ(ReadValueFile(table, dir_).state, FileOutcome::State::Done);

    EXPECT_EQ(table.cell(1, 1), 1.0);
    EXPECT_EQ(table.cell(1, 2), std::nullopt);
    EXPECT_EQ(table.cell(1, 3), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ReadBoundTest, ::testing::Values("\r\n", "\r", "\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameters are control characters, which a test name cannot
                             // hold, so the names go by position and must keep the order of the
                             // values above.
                             return std::string(info.index == 0   ? "CrLf"
                                                : info.index == 1 ? "LoneCr"
                                                                  : "Lf");
                         });

// --- Writing -----------------------------------------------------------------

TEST_F(ValueFileTest, EmptyTableWrites72BytesOfLineEnds) {
    ASSERT_TRUE(WriteValueFile(ValueTable{}, dir_));

    EXPECT_EQ(ReadBytes(file()), LineEnds(kCells));
    // 36 cells at two bytes each, CR and LF, give 72.
    EXPECT_EQ(fs::file_size(file()), 72u);
}

TEST_F(ValueFileTest, AwkwardDoublesComeBackBitForBit) {
    // Values that rounding would lose or change: the smallest denormal 5e-324, the largest double,
    // and -0.0, which compares equal to 0.0 and so needs the comparison by bits.
    const double awkward[] = {
        0.1,  1e-300, 5e-324, 123456789.123,           -0.0, 1.7976931348623157e308,
        -1.0, 0.0,    1e22,   -2.2250738585072014e-308};
    ValueTable written;
    int index = 0;
    for (int configuration = 1; configuration <= calc::kConfigurationCount; ++configuration) {
        // An odd row takes every other field and an even row takes them all, so gaps are tested
        // among the values. The index runs on across rows: row 1 uses values 0 to 5 in fields 1 to
        // 11, and row 2 goes on with value 6.
        for (int field = 1; field <= kCellsPerRow; field += 1 + configuration % 2) {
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
    const FileOutcome result = WriteValueFile(SomeTable());
    ValueTable table;
    ReadValueFile(table);
    // Restored before the first ASSERT, which could return from the test and leave the process in
    // dir_.
    fs::current_path(before);

    ASSERT_TRUE(result) << result.line;
    EXPECT_EQ(ReadBytes(file()), ValueFileText(SomeTable()));
    EXPECT_TRUE(SameBits(table, SomeTable()));
}

// Sets the process's umask for a scope. umask() hands back the old mask, which the destructor
// restores even when an ASSERT leaves the test early; a copy would restore it twice, so copying is
// off.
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

    // 0666 without the bits of 027 (group write, everything for others) is 0640.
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

    // symlink_status looks at the link itself; status would follow it and report the regular file
    // behind it.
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

struct FailingWriteCase {
    const char* name;
    const char* planted;  // a file of that name holding "x" before, or nullptr
    const char* folder;   // written to, below the test's folder; nullptr: that folder
    rlim_t sizeLimit;     // bytes a file may have; 0: no limit
    const char* reason;   // the reason told, or nullptr where it is not checked
};

class FailingWriteTest : public ValueFileTest,
                         public ::testing::WithParamInterface<FailingWriteCase> {};

// A write that fails says so, naming the folder, and leaves what was there
// as it was: the previous file, and no temporary file.
TEST_P(FailingWriteTest, NamesTheFolderAndChangesNothing) {
    const FailingWriteCase& c = GetParam();
    WriteBytes(file(), kPrevious);
    if (c.planted) {
        WriteBytes(dir_ / c.planted, "x");
    }
    const fs::path folder = c.folder ? dir_ / c.folder : dir_;
    const auto before = Snapshot(dir_);

    FileOutcome result;
    {
        // The inner scope ends the limit before the checks run; the optional stays empty for cases
        // with 0.
        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit > 0) {
            limit.emplace(c.sizeLimit);
        }
        result = WriteValueFile(SomeTable(), folder);
    }

    EXPECT_EQ(result.state, FileOutcome::State::WriteFailed);
    EXPECT_NE(result.line.find(folder.string()), std::string::npos) << result.line;
    if (c.reason) {
        EXPECT_NE(result.line.find(c.reason), std::string::npos) << result.line;
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.path, fs::absolute(folder / kValueFileName));
    }
    EXPECT_EQ(Snapshot(dir_), before);
}

// Ten bytes cannot hold the table, whose 36 line ends alone take 72. In the second case the same
// name is planted as a file and then used as the folder.
INSTANTIATE_TEST_SUITE_P(
    Writes, FailingWriteTest,
    ::testing::Values(FailingWriteCase{"CutShortBySizeLimit", nullptr, nullptr, 10,
                                       "File too large"},
                      FailingWriteCase{"FolderThatIsARegularFile", "plain", "plain", 0, nullptr},
                      FailingWriteCase{"MissingFolder", nullptr, "missing", 0, nullptr}),
    kCaseName);

// The program saves into ".": a failure still names the file by its full
// path, without "./", as the notice shows it.
TEST_F(ValueFileTest, AFailureInTheWorkingDirectoryNamesTheFullPath) {
    fs::create_directory(file());  // a folder under the file's name is refused
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const FileOutcome result = WriteValueFile(SomeTable());
    fs::current_path(previous);

    EXPECT_EQ(result.state, FileOutcome::State::WriteFailed);
    const std::string named = PathText(fs::absolute(file()).lexically_normal());
    // The space before and the colon after pin the path as a whole, so a longer path that merely
    // ends in it does not match.
    EXPECT_NE(result.line.find(" " + named + ": "), std::string::npos) << result.line;
    EXPECT_EQ(result.line.find("./"), std::string::npos) << result.line;
    // Both sides are normalised, so a "." component in result.path is accepted here; only the line
    // must be without it.
    EXPECT_EQ(result.path.lexically_normal(), fs::absolute(file()).lexically_normal());
}

}  // namespace
}  // namespace velmorad::values
