// The closing step's merge against real files: what the file holds at the
// end when another copy, an editor or the user changed it during the run.
#include "velmorad/values/entry_store.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#endif

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "common/files.h"
#include "fixtures.h"

namespace velmorad::values {
namespace {

namespace fs = std::filesystem;
using testing::FakeScreen;
using testing::kCaseName;
using velmorad::testing::PrintTo;
using velmorad::testing::ReadBytes;
using velmorad::testing::WriteBytes;

// A value file's bytes from three rows, cells separated by commas.
std::string File(std::string_view row1, std::string_view row2, std::string_view row3) {
    std::string text;
    for (const std::string_view row : {row1, row2, row3}) {
        std::size_t start = 0;
        for (int cell = 0; cell < kCellsPerRow; ++cell) {
            const std::size_t comma = row.find(',', start);
            text += std::string(row.substr(start, comma - start)) + "\r\n";
            start = comma + 1;
        }
    }
    return text;
}

// The text typed at the start of an empty line of the file, counted from 1.
std::string Typed(std::string text, int line, std::string_view typed) {
    std::size_t start = 0;
    for (int passed = 1; passed < line; ++passed) {
        start = text.find("\r\n", start) + 2;
    }
    return text.insert(start, typed);
}

constexpr std::string_view kEmpty = ",,,,,,,,,,,";
constexpr std::string_view kRow1 = "8,0,0,0,2,2,4.5,12,10,5,-1,0";
constexpr std::string_view kRow2 = "9,1,2,3,4,5,6,7,0,0,0,-1";
constexpr std::string_view kRow3 = "3,,,,1,1,4,5,,,0,-1";
// Row 1 as this run stores it: 7 typed over the 8 read at start.
constexpr std::string_view kStoredRow1 = "7,0,0,0,2,2,4.5,12,10,5,-1,0";
const std::string kAtStart = File(kRow1, kEmpty, kEmpty);

// micro as the run leaves it at its Quit: the texts of kStoredRow1, "Yes".
FakeScreen TypedMicro() {
    FakeScreen screen;
    screen.texts = {"7", "0", "0", "0", "2", "2", "4.5", "12", "10", "5"};
    screen.setOptionTrue(Option::Yes);
    return screen;
}

class EntryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = fs::temp_directory_path() / ("velmorad-store-" + std::to_string(seed()));
        fs::create_directory(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] fs::path file() const { return dir_ / kValueFileName; }

    fs::path dir_;
};

// What happens to the file between the start and the save.
// Constructed rather than aggregate: GCC 12 at -O3 takes an aggregate's
// braced string in the table below for uninitialised (a false warning).
struct Change {
    enum class Kind { None, Written, Deleted };
    Change() = default;
    Change(Kind kind, std::string bytes) : kind(kind), bytes(std::move(bytes)) {}
    Kind kind = Kind::None;
    std::string bytes;  // Written: the file's new bytes
};

struct MergeCase {
    const char* name;
    std::optional<std::string> atStart;  // none: no file
    bool storesMicro;                    // the run quits on micro with kStoredRow1
    Change during;
    std::string saved;  // the file after the save, or after Replace It where refused
    // Refused: the file is left as it was, and the reason starts so.
    std::optional<std::string> refusal = std::nullopt;
};

const MergeCase kMergeCases[] = {
    {"NothingChangedOnDiskWritesWhatWasReadInTheWritersText",
     " 8 \n0\n0\n0\n2\n2\n4.50\n12\n10\n5\n-1\n0\n",
     false,
     {},
     File(kRow1, kEmpty, kEmpty)},
    {"NoFileAtAllGivesThirtySixEmptyLines", std::nullopt, false, {}, File(kEmpty, kEmpty, kEmpty)},
    {"AnotherCopysSavedRowIsKeptBesideTheStoredOne",
     kAtStart,
     true,
     {Change::Kind::Written, File(kRow1, kRow2, kEmpty)},
     File(kStoredRow1, kRow2, kEmpty)},
    {"AHandEditIsKeptWhenNoRowWasStored",
     kAtStart,
     false,
     {Change::Kind::Written, File(kRow1, kEmpty, " 3.0,,,,1,1,4,5,,,0,-1")},
     File(kRow1, kEmpty, kRow3)},
    {"TheStoredRowReplacesAnotherCopysVersionOfIt",
     kAtStart,
     true,
     {Change::Kind::Written, File(kRow2, kEmpty, kRow3)},
     File(kStoredRow1, kEmpty, kRow3)},
    {"AFileDeletedDuringTheRunIsWrittenFromTheRowsReadAtStart",
     kAtStart,
     false,
     {Change::Kind::Deleted, {}},
     File(kRow1, kEmpty, kEmpty)},
    // Replace It writes what the run saw: the rows read at start and the stored one.
    {"AFileMadeUnreadableDuringTheRunIsReplacedOnlyWhenAsked",
     File(kRow1, kEmpty, kRow3),
     true,
     {Change::Kind::Written, std::string("\xFF\xFE"
                                         "9\0\r\0\n\0",
                                         8)},
     File(kStoredRow1, kEmpty, kRow3),
     "it is UTF-16 text"},
    // Replace It keeps every other line of the file as it stands; only the
    // rejected one is dropped.
    {"ARejectedLineIsDroppedOnlyWhenAsked",
     kAtStart,
     true,
     {Change::Kind::Written, Typed(File(kRow1, kEmpty, kRow3), 13, "2,5")},
     File(kStoredRow1, kEmpty, kRow3),
     "line 13 holds \"2,5\""},
};

class MergeTest : public EntryStoreTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, FileAtTheEnd) {
    const MergeCase& c = GetParam();
    if (c.atStart) {
        WriteBytes(file(), *c.atStart);
    }
    EntryStore store(dir_);
    store.read();
    if (c.storesMicro) {
        store.store(calc::Configuration::Microstrip, TypedMicro());
    }
    if (c.during.kind == Change::Kind::Written) {
        WriteBytes(file(), c.during.bytes);
    } else if (c.during.kind == Change::Kind::Deleted) {
        fs::remove(file());
    }
    const std::string before = ReadBytes(file());

    FileOutcome outcome = store.save();

    if (c.refusal) {
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.state, FileOutcome::State::Unreadable);
        EXPECT_TRUE(outcome.reason.starts_with(*c.refusal)) << outcome.reason;
        EXPECT_EQ(outcome.path, fs::absolute(file()));
        EXPECT_NE(outcome.line.find(PathText(fs::absolute(file()))), std::string::npos);
        EXPECT_NE(outcome.line.find(outcome.reason), std::string::npos) << outcome.line;
        EXPECT_EQ(ReadBytes(file()), before) << "refused, yet the file changed";
        outcome = store.saveAfterAll();
    }
    EXPECT_TRUE(outcome) << outcome.line;
    EXPECT_EQ(ReadBytes(file()), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Changes, MergeTest, ::testing::ValuesIn(kMergeCases), kCaseName);

// Another copy holds the turn to save and does not give it up (it hangs):
// this one waits no longer than its bound, says why, and leaves the file as
// it was; once the turn is free, Try Again saves.
TEST_F(EntryStoreTest, AHeldTurnFailsTheSaveAfterTheWaitAndTryAgainSaves) {
    WriteBytes(file(), kAtStart);
    EntryStore store(dir_, std::chrono::milliseconds(200));
    store.read();
    store.store(calc::Configuration::Microstrip, TypedMicro());
    {
        const ValueFolder otherCopys(dir_);
        SaveFile held(otherCopys, fs::path(kValueFileName));
        ASSERT_TRUE(held.open(std::chrono::milliseconds(0)));
        const auto before = std::chrono::steady_clock::now();

        const FileOutcome refused = store.save();

        EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.state, FileOutcome::State::WriteFailed);
        EXPECT_EQ(refused.trouble, SaveTrouble::AnotherCopySaving);
        EXPECT_EQ(refused.path, fs::absolute(file()));
        EXPECT_EQ(ReadBytes(file()), kAtStart);
    }

    const FileOutcome saved = store.saveAfterAll();

    EXPECT_TRUE(saved) << saved.line;
    EXPECT_EQ(ReadBytes(file()), File(kStoredRow1, kEmpty, kEmpty));
}

// The temporary file is the turn: while another copy holds it, this one's
// save waits, touches it not and fails at the end of its wait; a leftover no
// one holds (a killed save's) is taken over; other names are not the
// save's, temporary files of the old naming (by process id) among them.
TEST_F(EntryStoreTest, ATemporaryFileHeldByAnotherCopyIsLeftAloneAndOtherNamesStay) {
    const fs::path temporary = dir_ / (std::string(kValueFileName) + ".tmp");
    const std::set<std::string> others = {std::string(kValueFileName) + ".tmp1.0", "other.tmp"};
    for (const std::string& name : others) {
        WriteBytes(dir_ / name, "x");
    }
    WriteBytes(file(), kAtStart);
    const ValueFolder otherCopys(dir_);
    auto held = std::make_unique<SaveFile>(otherCopys, fs::path(kValueFileName));
    ASSERT_TRUE(held->open(std::chrono::milliseconds(0)));
    const std::string_view theirs = "another copy's";
    ASSERT_TRUE(held->write(theirs));

    const ValueFolder folder(dir_);
    SaveFile mine(folder, fs::path(kValueFileName));
    const FileOutcome refused = mine.open(std::chrono::milliseconds(50));

    EXPECT_EQ(refused.trouble, SaveTrouble::AnotherCopySaving) << refused.line;
    EXPECT_EQ(fs::file_size(temporary), theirs.size());  // held unshared on Windows: not read
    held.reset();                                        // the other copy ends without committing
    EXPECT_FALSE(fs::exists(temporary));
    WriteBytes(temporary, "left by a killed save");
    ValueTable table;
    table.setCell(1, 1, 8.0);

    ASSERT_TRUE(WriteValueFile(table, dir_));

    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
        names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = others;
    expected.insert(std::string(kValueFileName));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadBytes(file()), ValueFileText(table));
}

// The folder deleted during the run (by hand, or a stick pulled) fails the
// save with a reason that says so; made again, Try Again saves into it.
TEST_F(EntryStoreTest, AFolderDeletedAndMadeAgainIsSavedToOnTryAgain) {
    const fs::path folder = dir_ / "run";
    fs::create_directory(folder);
    WriteBytes(folder / kValueFileName, kAtStart);
    EntryStore store(folder);
    store.read();
    store.store(calc::Configuration::Microstrip, TypedMicro());
    fs::remove_all(folder);

    const FileOutcome failed = store.save();

    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.state, FileOutcome::State::WriteFailed);
    EXPECT_EQ(failed.trouble, SaveTrouble::FolderGone) << failed.reason;
    EXPECT_EQ(failed.path, fs::absolute(folder / kValueFileName));
    EXPECT_NE(failed.line.find(PathText(fs::absolute(folder / kValueFileName))), std::string::npos)
        << failed.line;
    fs::create_directory(folder);

    const FileOutcome saved = store.saveAfterAll();

    EXPECT_TRUE(saved) << saved.line;
    EXPECT_EQ(ReadBytes(folder / kValueFileName), File(kStoredRow1, kEmpty, kEmpty));
}

#ifdef __linux__
// A FUSE file system serving a folder of source at mount (bindfs, as an
// exFAT stick is served by its FUSE driver), its server this test's child.
class FuseMount {
public:
    FuseMount(const fs::path& source, const fs::path& mount) : mount_(mount) {
        struct stat below {};
        ::stat(mount.c_str(), &below);
        server_ = ::fork();
        if (server_ == 0) {
            ::execlp("bindfs", "bindfs", "-f", source.c_str(), mount.c_str(), nullptr);
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        struct stat now {};
        while (std::chrono::steady_clock::now() < deadline &&
               ::waitpid(server_, nullptr, WNOHANG) == 0) {
            if (::stat(mount.c_str(), &now) == 0 && now.st_dev != below.st_dev) {
                mounted_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FuseMount() { end(SIGTERM); }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }

    // The server ends as a pulled stick's does: the mount stays, dead, until
    // it is taken off.
    void end(int signal) {
        if (server_ > 0) {
            ::kill(server_, signal);
            ::waitpid(server_, nullptr, 0);
            server_ = -1;
        }
        ::umount2(mount_.c_str(), MNT_DETACH);
    }
    void kill() {
        if (server_ > 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
            server_ = -1;
        }
    }

private:
    fs::path mount_;
    pid_t server_ = -1;
    bool mounted_ = false;
};

// The run's folder on a FUSE mount whose server ends during the run: the save
// fails, telling that the folder is gone, and once it is mounted again Try
// Again saves there.
TEST_F(EntryStoreTest, AFuseMountEndedAndMountedAgainIsSavedToOnTryAgain) {
    const fs::path stick = dir_ / "stick";
    const fs::path mount = dir_ / "mount";
    fs::create_directory(stick);
    fs::create_directory(mount);
    WriteBytes(stick / kValueFileName, kAtStart);
    std::optional<FuseMount> served(std::in_place, stick, mount);
    if (!served->mounted()) {
        GTEST_SKIP() << "no FUSE mount can be made here (bindfs, /dev/fuse)";
    }
    EntryStore store(mount);
    store.read();
    store.store(calc::Configuration::Microstrip, TypedMicro());
    served->kill();

    const FileOutcome failed = store.save();

    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.trouble, SaveTrouble::FolderGone) << failed.line;
    EXPECT_EQ(failed.path, fs::absolute(mount / kValueFileName));
    EXPECT_EQ(ReadBytes(stick / kValueFileName), kAtStart);
    served->end(SIGKILL);
    served.emplace(stick, mount);
    ASSERT_TRUE(served->mounted());

    const FileOutcome saved = store.saveAfterAll();

    EXPECT_TRUE(saved) << saved.line;
    EXPECT_EQ(ReadBytes(stick / kValueFileName), File(kStoredRow1, kEmpty, kEmpty));
}
#endif

// A run that has saved does not write again, whatever asks it to.
TEST_F(EntryStoreTest, ASecondSaveAfterTheEndLeavesTheFileAlone) {
    EntryStore store(dir_);
    store.read();
    store.store(calc::Configuration::Microstrip, TypedMicro());
    ASSERT_TRUE(store.save());
    WriteBytes(file(), kAtStart);  // another copy saves after this one ended

    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.saveAfterAll());

    EXPECT_EQ(ReadBytes(file()), kAtStart);
}

#if __has_include(<sys/resource.h>)
// Try Again after a failed write reads the file again: a row another copy
// saved between the two attempts is kept.
TEST_F(EntryStoreTest, TryAgainMergesWhatWasSavedSinceTheFailedWrite) {
    WriteBytes(file(), kAtStart);
    EntryStore store(dir_);
    store.read();
    store.store(calc::Configuration::Microstrip, TypedMicro());
    {
        const velmorad::testing::FileSizeLimit limit(10);
        const FileOutcome failed = store.save();
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.state, FileOutcome::State::WriteFailed);
        EXPECT_FALSE(failed.reason.empty());
    }
    EXPECT_EQ(ReadBytes(file()), kAtStart);
    WriteBytes(file(), File(kRow1, kEmpty, kRow3));

    const FileOutcome saved = store.saveAfterAll();

    EXPECT_TRUE(saved) << saved.line;
    EXPECT_EQ(ReadBytes(file()), File(kStoredRow1, kEmpty, kRow3));
}
#endif

}  // namespace
}  // namespace velmorad::values
