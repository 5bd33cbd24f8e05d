// The value file on Windows (run under Wine in the tests): the atomic save
// with Win32 calls on wide-character paths, and the failures Windows users
// meet, each keeping the previous file byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/files.h"
#include "fixtures.h"
#include "velmorad/values/entry_store.h"

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;
using testing::kCells;
using testing::LineEnds;
using testing::SameBits;
using velmorad::testing::ReadBytes;
using velmorad::testing::WriteBytes;

// A private folder for each test whose name needs wide characters.
class ValueFileWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (L"velmorad-\u00e9\u4e2d-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(::GetTickCount64()));
        ASSERT_TRUE(fs::create_directory(dir_));
    }
    void TearDown() override {
        ::SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    [[nodiscard]] fs::path file() const { return dir_ / kValueFileName; }

    [[nodiscard]] std::set<std::wstring> Entries() const {
        std::set<std::wstring> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().wstring());
        }
        return names;
    }

    static ValueTable SomeTable() {
        ValueTable table;
        for (int field = 1; field <= kCellsPerRow; ++field) {
            table.setCell(2, field, field * 1.5);
        }
        table.setCell(3, 1, -0.0);
        return table;
    }

    fs::path dir_;
};

TEST_F(ValueFileWindowsTest, EmptyTableWrites72BytesOfLineEnds) {
    ASSERT_TRUE(WriteValueFile(ValueTable(), dir_));
    EXPECT_EQ(ReadBytes(file()), LineEnds(kCells));
    EXPECT_EQ(Entries(), std::set<std::wstring>{L"velmorad.dat"});
}

TEST_F(ValueFileWindowsTest, ReplacedFileReadsBackBitForBitAndLeavesNothingBehind) {
    WriteBytes(file(), "old\r\n");
    const ValueTable written = SomeTable();

    const FileOutcome result = WriteValueFile(written, dir_);

    ASSERT_TRUE(result) << result.line;
    EXPECT_EQ(result.path, fs::absolute(file()));
    ValueTable read;
    EXPECT_EQ(ReadValueFile(read, dir_).state, FileOutcome::State::Done);
    EXPECT_TRUE(SameBits(read, written));
    EXPECT_EQ(Entries(), std::set<std::wstring>{L"velmorad.dat"});
}

TEST_F(ValueFileWindowsTest, DefaultFolderIsTheWorkingDirectory) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const FileOutcome result = WriteValueFile(SomeTable());
    ValueTable read;
    ReadValueFile(read);
    fs::current_path(previous);

    ASSERT_TRUE(result) << result.line;
    EXPECT_TRUE(SameBits(read, SomeTable()));
    EXPECT_TRUE(fs::exists(file()));
}

// A file the user hid (attrib +H) or marked as the system's stays so as the
// save replaces it, and a plain one gains no such mark. (Windows marks every
// file written for the next backup, so the archive bit says nothing here.)
TEST_F(ValueFileWindowsTest, ReplacedFileKeepsItsAttributes) {
    constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    for (const DWORD marks : {DWORD{FILE_ATTRIBUTE_HIDDEN}, kMarks, DWORD{0}}) {
        WriteBytes(file(), "1\r\n");
        ASSERT_NE(::SetFileAttributesW(file().c_str(), marks != 0 ? marks : FILE_ATTRIBUTE_NORMAL),
                  0);

        ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

        const DWORD kept = ::GetFileAttributesW(file().c_str());
        EXPECT_EQ(kept & kMarks, marks) << "attributes " << kept;
        EXPECT_NE(ReadBytes(file()), "1\r\n");
        ::SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A file another program holds open without sharing cannot be read at start:
// it is unreadable, not missing, so that the closing step never replaces it
// unseen.
TEST_F(ValueFileWindowsTest, FileHeldOpenAtStartIsUnreadableNotMissing) {
    WriteBytes(file(), "1\r\n");
    const HANDLE held = ::CreateFileW(file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ValueTable read;
    const FileOutcome result = ReadValueFile(read, dir_);
    ::CloseHandle(held);

    EXPECT_EQ(result.state, FileOutcome::State::Unreadable);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(ReadBytes(file()), "1\r\n");
}

// Each failure: the write says so, naming the file and why, and whatever was
// there before is there still, byte for byte, with no temporary file beside it.
struct Failure {
    const char* name;
    // Prepares the folder; returns the folder to write into. What it returns
    // in `held` stays open for the length of the write.
    std::function<fs::path(const fs::path& dir, HANDLE& held)> prepare;
    SaveTrouble trouble;  // what the user is advised after
};

class SaveFailureTest : public ValueFileWindowsTest,
                        public ::testing::WithParamInterface<Failure> {};

TEST_P(SaveFailureTest, FailsAndKeepsThePreviousFile) {
    const std::string previous = "1\r\n2\r\n";
    WriteBytes(file(), previous);
    HANDLE held = INVALID_HANDLE_VALUE;
    const fs::path folder = GetParam().prepare(dir_, held);
    const std::set<std::wstring> before = Entries();

    const FileOutcome result = WriteValueFile(SomeTable(), folder);
    if (held != INVALID_HANDLE_VALUE) {
        ::CloseHandle(held);
    }

    EXPECT_FALSE(result);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(result.trouble, GetParam().trouble) << result.reason;
    EXPECT_NE(result.line.find("velmorad.dat"), std::string::npos) << result.line;
    EXPECT_EQ(ReadBytes(file()), previous);
    EXPECT_EQ(Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SaveFailureTest,
    ::testing::Values(
        Failure{"ReadOnlyFile",
                [](const fs::path& dir, HANDLE& /*held*/) {
                    ::SetFileAttributesW((dir / kValueFileName).c_str(), FILE_ATTRIBUTE_READONLY);
                    return dir;
                },
                SaveTrouble::ReadOnlyFile},
        Failure{"FileHeldOpenWithoutSharing",
                [](const fs::path& dir, HANDLE& held) {
                    held = ::CreateFileW((dir / kValueFileName).c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                    return dir;
                },
                // Held for longer than a moment: in use, not a permission.
                SaveTrouble::InUse},
        Failure{"MissingFolder",
                [](const fs::path& dir, HANDLE& /*held*/) { return dir / L"missing"; },
                SaveTrouble::FolderGone},
        Failure{"FolderNamedLikeTheFile",
                [](const fs::path& dir, HANDLE& /*held*/) {
                    const fs::path inner = dir / L"inner";
                    fs::create_directories(inner / kValueFileName);
                    return inner;
                },
                SaveTrouble::Other}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmorad::values
