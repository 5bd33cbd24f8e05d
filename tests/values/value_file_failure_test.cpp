// The value file under hostile conditions, each one real: other users' ids,
// private full file systems, devices, pipes, sockets, planted links and
// killed writers. Every case ends with the previous file byte for byte or a
// complete new table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "file_fixtures.h"
#include "velmorad/values/entry_store.h"
#include "velmorad/values/value_text.h"

namespace velmorad::values {
namespace {

using velmorad::testing::PrintTo;
namespace fs = std::filesystem;
using namespace testing;
using Outcome = FileOutcome::State;

// Makes something other than a regular file at path; empty, or why it cannot
// be made here.
using Maker = std::function<std::string(const fs::path& path)>;

std::string MakeFolder(const fs::path& path) {
    fs::create_directory(path);
    return {};
}

std::string MakeFifo(const fs::path& path) {
    return ::mkfifo(path.c_str(), 0666) == 0 ? "" : std::strerror(errno);
}

std::string MakeSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) {
        return "the path is too long for a socket";
    }
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound ? "" : std::strerror(errno);
}

// A device like /dev/zero, made in the scratch folder (never /dev itself).
std::string MakeDevice(const fs::path& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0
               ? ""
               : std::string("no device node may be made here: ") + std::strerror(errno);
}

Maker LinkTo(const char* name, Maker make) {
    return [name, make](const fs::path& path) {
        fs::create_symlink(name, path);
        return make(path.parent_path() / name);
    };
}

// --- Reading what is not a readable value file ---------------------------------

struct ReadCase {
    const char* name;
    std::function<std::string(const fs::path& file)> plant;  // empty, or why it cannot run
    Outcome outcome;
    const char* reason;
};

class ReadOutcomeTest : public ValueFileTest, public ::testing::WithParamInterface<ReadCase> {};

// The table held a number before: only a file that was read may change it.
TEST_P(ReadOutcomeTest, TellsWhatItFoundAndLeavesTheTableAsItWas) {
    if (const std::string why = GetParam().plant(file()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ValueTable table;
    table.setCell(1, 1, 7.0);

    const FileOutcome result = ReadValueFile(table, dir_);

    EXPECT_EQ(result.state, GetParam().outcome);
    EXPECT_EQ(result.reason, GetParam().reason);
    EXPECT_EQ(result.path, fs::absolute(file()));
    EXPECT_EQ(table.cell(1, 1), 7.0);
}

std::function<std::string(const fs::path&)> Holding(std::string bytes) {
    return [bytes](const fs::path& file) {
        WriteBytes(file, bytes);
        return std::string();
    };
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOutcomeTest,
    ::testing::Values(
        ReadCase{"DanglingLink", LinkTo("gone", [](const fs::path&) { return std::string(); }),
                 Outcome::Missing, ""},
        // Reading a process's memory at address 0 fails with a real EIO.
        ReadCase{"InputOutputError",
                 [](const fs::path& file) {
                     fs::create_symlink("/proc/self/mem", file);
                     return std::string();
                 },
                 Outcome::Unreadable, "Input/output error"},
        ReadCase{"Utf16LittleEndian",
                 Holding("\xFF\xFE"
                         "1\0\r\0\n\0"s),
                 Outcome::Unreadable, "it is UTF-16 text, which is not the format of this file"},
        ReadCase{"Utf16BigEndian",
                 Holding("\xFE\xFF\0"
                         "1\0\r\0\n"s),
                 Outcome::Unreadable, "it is UTF-16 text, which is not the format of this file"},
        ReadCase{"NulBytes", Holding("1\r\n\0\0\r\n"s), Outcome::Unreadable,
                 "it holds NUL bytes, so it is not plain text"}),
    kCaseName);

// --- What is not a regular file: never read, never replaced --------------------

struct NotRegularCase {
    const char* name;
    Maker plant;
    const char* reason;
};

const NotRegularCase kNotRegular[] = {
    {"Folder", MakeFolder, "it is a folder, not a regular file"},
    {"Fifo", MakeFifo, "it is a named pipe, not a regular file"},
    {"Socket", MakeSocket, "it is a socket, not a regular file"},
    {"Device", MakeDevice, "it is a device, not a regular file"},
    {"LinkToADevice", LinkTo("zero", MakeDevice), "it is a device, not a regular file"},
    {"LinkToAFifo", LinkTo("pipe", MakeFifo), "it is a named pipe, not a regular file"},
};

class NotRegularTest : public ValueFileTest,
                       public ::testing::WithParamInterface<NotRegularCase> {};

// The table held a number before, and keeps it.
TEST_P(NotRegularTest, ReadingFindsItUnreadable) {
    if (const std::string why = GetParam().plant(file()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ValueTable table;
    table.setCell(1, 1, 7.0);

    const FileOutcome result = ReadValueFile(table, dir_);

    EXPECT_EQ(result.state, Outcome::Unreadable);
    EXPECT_EQ(result.reason, GetParam().reason);
    EXPECT_EQ(result.path, fs::absolute(file()));
    EXPECT_EQ(table.cell(1, 1), 7.0);
}

TEST_P(NotRegularTest, SavingRefusesToReplaceIt) {
    if (const std::string why = GetParam().plant(file()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const auto before = Snapshot(dir_);

    const FileOutcome result = WriteValueFile(SomeTable(), dir_);

    EXPECT_EQ(result.state, FileOutcome::State::WriteFailed);
    EXPECT_EQ(result.reason, GetParam().reason);
    EXPECT_NE(result.line.find(GetParam().reason), std::string::npos) << result.line;
    EXPECT_EQ(result.path, fs::absolute(file()));
    EXPECT_EQ(Snapshot(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotRegularTest, ::testing::ValuesIn(kNotRegular), kCaseName);

// An unprivileged user, for whom permissions count (root reads anything).
struct DeniedCase {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
};

class DeniedReadTest : public ValueFileTest, public ::testing::WithParamInterface<DeniedCase> {};

TEST_P(DeniedReadTest, FileThatMayNotBeReadIsUnreadable) {
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    WriteBytes(folder / kValueFileName, kPrevious);
    fs::permissions(folder / kValueFileName, fs::perms(GetParam().fileMode));
    fs::permissions(folder, fs::perms(GetParam().folderMode));

    VELMORAD_EXPECT_CHILD(InChild([&] {
        if (!BecomeNobody()) {
            return std::string("cannot become nobody");
        }
        ValueTable table;
        table.setCell(1, 1, 7.0);
        const FileOutcome result = ReadValueFile(table, folder);
        if (result.state != Outcome::Unreadable || result.reason != "Permission denied" ||
            table.cell(1, 1) != 7.0) {
            return "outcome " + std::to_string(static_cast<int>(result.state)) + ", reason " +
                   result.reason;
        }
        return std::string();
    }));
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(ReadBytes(folder / kValueFileName), kPrevious);
}

INSTANTIATE_TEST_SUITE_P(Permissions, DeniedReadTest,
                         ::testing::Values(DeniedCase{"ModeZeroFile", 0000, 0755},
                                           DeniedCase{"FolderNotToBeEntered", 0644, 0700}),
                         kCaseName);

// Once the user chose to replace a mode-0000 file, the next run reads it.
TEST_F(ValueFileTest, ReplacedModeZeroFileCanBeReadBack) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    const fs::path own = dir_ / "own";
    fs::create_directory(own);
    WriteBytes(own / kValueFileName, kPrevious);
    fs::permissions(own / kValueFileName, fs::perms(0000));
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((own / kValueFileName).c_str(), kNobody, kNobody), 0);

    VELMORAD_EXPECT_CHILD(InChild([&]() -> std::string {
        if (!BecomeNobody()) {
            return "cannot become nobody";
        }
        ValueTable table;
        if (ReadValueFile(table, own).state != Outcome::Unreadable) {
            return "a mode-0000 file was read";
        }
        if (const FileOutcome saved = WriteValueFile(SomeTable(), own); !saved) {
            return saved.line;
        }
        if (ReadValueFile(table, own).state != Outcome::Done || !SameBits(table, SomeTable())) {
            return "the replaced file does not read back";
        }
        return {};
    }));
    EXPECT_EQ(Permissions(own / kValueFileName), fs::perms(0400));
}

// --- Saves that are refused ----------------------------------------------------

// A link in a folder "shared" of the given mode and owner, made by the given
// user, to a root-only file beside the folder; the test runs as root.
struct LinkCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
};

class LinkRuleTest : public ValueFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkRuleTest, FollowsALinkOnlyWhereItsMakerMayBeTrusted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "links of other users can only be made as root";
    }
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), GetParam().folderOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), GetParam().folderMode), 0);
    WriteBytes(dir_ / "secret", kPrevious);
    fs::permissions(dir_ / "secret", fs::perms(0600));
    fs::create_symlink("../secret", shared / kValueFileName);
    ASSERT_EQ(::lchown((shared / kValueFileName).c_str(), GetParam().linkOwner, 0), 0);
    const auto before = Snapshot(dir_);

    const FileOutcome result = WriteValueFile(SomeTable(), shared);

    if (GetParam().followed) {
        EXPECT_EQ(result.state, FileOutcome::State::Done) << result.line;
        EXPECT_EQ(ReadBytes(dir_ / "secret"), ValueFileText(SomeTable()));
        EXPECT_TRUE(fs::is_symlink(shared / kValueFileName));
        EXPECT_EQ(Entries(dir_), (std::set<std::string>{"secret", "shared"}));
    } else {
        EXPECT_EQ(result.state, FileOutcome::State::WriteFailed);
        EXPECT_EQ(result.reason, "it is a link that another user made in a shared folder");
        EXPECT_EQ(Snapshot(dir_), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SharedFolders, LinkRuleTest,
    ::testing::Values(LinkCase{"StickySharedLinkOfAnotherUser", 01777, 0, kNobody, false},
                      LinkCase{"StickySharedLinkOfTheFolderOwner", 01777, kNobody, kNobody, true},
                      LinkCase{"StickySharedOwnLink", 01777, 0, 0, true},
                      LinkCase{"SharedButNotSticky", 0777, 0, kNobody, true},
                      LinkCase{"StickyButNotWritableByAll", 01775, 0, kNobody, true}),
    kCaseName);

// --- Files of the user's and of others, saved to by an unprivileged user --------

// The folder and the file as their owners left them; the save runs as nobody.
// A file its owner made read-only stays as it is. A shared sticky folder lets
// no one rename over another user's file, which is then written in place
// where that user left it writable.
struct OwnedCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    mode_t fileMode;
    uid_t fileOwner;
    const char* refusal;  // the reason, or nullptr where the save succeeds
};

class OwnedFileTest : public ValueFileTest, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(OwnedFileTest, SavesUnlessTheFileWasMadeReadOnly) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give files to other users";
    }
    const OwnedCase& c = GetParam();
    const fs::path folder = dir_ / "shared";
    fs::create_directory(folder);
    const fs::path file = folder / kValueFileName;
    WriteBytes(file, kPrevious);
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

    VELMORAD_EXPECT_CHILD(InChild([&]() -> std::string {
        if (!BecomeNobody()) {
            return "cannot become nobody";
        }
        const FileOutcome result = WriteValueFile(SomeTable(), folder);
        if (!c.refusal) {
            return result ? std::string() : "the save failed: " + result.line;
        }
        if (result || result.reason != c.refusal || result.trouble != SaveTrouble::ReadOnlyFile) {
            return "not refused as read-only: " + result.line;
        }
        return {};
    }));
    EXPECT_EQ(ReadBytes(file), c.refusal ? kPrevious : ValueFileText(SomeTable()));
    EXPECT_EQ(Entries(folder), std::set<std::string>{std::string(kValueFileName)});
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.fileMode);
    EXPECT_EQ(info.st_uid, c.fileOwner);
}

INSTANTIATE_TEST_SUITE_P(Owners, OwnedFileTest,
                         ::testing::Values(OwnedCase{"OwnFileMadeReadOnly", 0755, kNobody, 0444,
                                                     kNobody, "the file is read-only"},
                                           OwnedCase{"AnotherUsersWritableFileInAStickyFolder",
                                                     01777, 0, 0666, 0, nullptr},
                                           OwnedCase{"AnotherUsersReadOnlyFileInAStickyFolder",
                                                     01777, 0, 0644, 0, "the file is read-only"},
                                           OwnedCase{"OwnFileInAnotherUsersStickyFolder", 01777, 0,
                                                     0644, kNobody, nullptr}),
                         kCaseName);

// A working folder deeper than the system's path limit: the file is opened
// relative to the folder, so the save and the next reading work as anywhere;
// only the messages name the whole path.
TEST_F(ValueFileTest, FolderDeeperThanThePathLimitIsSavedAndRead) {
    const std::string level(200, 'd');
    constexpr int kLevels = 25;  // 25 * 201 bytes, beyond PATH_MAX (4096)
    VELMORAD_EXPECT_CHILD(InChild([&]() -> std::string {
        if (::chdir(dir_.c_str()) != 0) {
            return "cannot enter the test folder";
        }
        for (int depth = 0; depth < kLevels; ++depth) {
            if (::mkdir(level.c_str(), 0755) != 0 || ::chdir(level.c_str()) != 0) {
                return std::string("cannot go deeper: ") + std::strerror(errno);
            }
        }
        std::string absolute = dir_.string();
        for (int depth = 0; depth < kLevels; ++depth) {
            absolute += "/" + level;
        }
        if (const int fd = ::open(absolute.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
            ::close(fd);
            return "skip: the system opens a path this long";
        }
        if (errno != ENAMETOOLONG) {
            return std::string("the folder's path fails otherwise: ") + std::strerror(errno);
        }
        std::string problem;
        const FileOutcome written = WriteValueFile(SomeTable());
        ValueTable read;
        const FileOutcome reading = ReadValueFile(read);
        if (!written) {
            problem = "the save failed: " + written.line;
        } else if (reading.state != Outcome::Done || !SameBits(read, SomeTable())) {
            problem = "the saved file does not read back: " + reading.reason;
        } else if (!PathText(written.path).ends_with(level + "/velmorad.dat")) {
            problem = "the file is named " + PathText(written.path);
        }
        ::unlink(std::string(kValueFileName).c_str());
        for (int depth = 0; depth < kLevels; ++depth) {
            if (::chdir("..") != 0 || ::rmdir(level.c_str()) != 0) {
                return problem + "; cannot clear up: " + std::strerror(errno);
            }
        }
        return problem;
    }));
}

// --- Full disks and the overwrite in place -------------------------------------

// Empty when the save succeeded or failed as expected, else what it did.
std::string Unexpected(const FileOutcome& result, bool saved) {
    const bool written = result.state == FileOutcome::State::Done;
    if (written == saved) {
        return {};
    }
    return written ? "the save succeeded" : "the save failed: " + result.line;
}

// In a child, on a private tmpfs: the value file holds old, the disk is full
// or out of inodes, and the save runs; as an unprivileged user in a folder
// without write permission when in place.
struct DiskCase {
    const char* name;
    const char* options;
    std::string old;
    bool fill;
    bool inPlace;
    bool saved;
};

class FullDiskTest : public ValueFileTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(FullDiskTest, KeepsThePreviousFileOrWritesAWholeTable) {
    const DiskCase& disk = GetParam();
    const fs::path mount = dir_ / "disk";
    fs::create_directory(mount);
    const std::string newText = ValueFileText(SomeTable());

    VELMORAD_EXPECT_CHILD(InChild([&]() -> std::string {
        if (std::string skip = MountTmpfs(mount, disk.options); !skip.empty()) {
            return skip;
        }
        const fs::path file = mount / kValueFileName;
        WriteBytes(file, disk.old);
        std::set<std::string> names{std::string(kValueFileName)};
        if (disk.fill) {
            FillUp(mount / "filler");
            names.insert("filler");
        }
        if (disk.inPlace) {
            fs::permissions(file, fs::perms(0666));
            fs::permissions(mount, fs::perms(0555));
            if (!BecomeNobody()) {
                return "cannot become nobody";
            }
        }
        const FileOutcome result = WriteValueFile(SomeTable(), mount);
        const std::string now = ReadBytes(file);
        if (std::string unexpected = Unexpected(result, disk.saved); !unexpected.empty()) {
            return unexpected;
        }
        if (!disk.saved && result.reason != "No space left on device") {
            return "reason: " + result.reason;
        }
        if (now != (disk.saved ? newText : disk.old)) {
            return "the file now holds " + std::to_string(now.size()) + " bytes: " + now;
        }
        if (Entries(mount) != names) {
            return "another file was left in the folder";
        }
        return {};
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Tmpfs, FullDiskTest,
    ::testing::Values(DiskCase{"NoSpace", "size=16k", kPrevious, true, false, false},
                      DiskCase{"NoInodes", "nr_inodes=2", kPrevious, false, false, false},
                      // In place, the new table fits the old file's block.
                      DiskCase{"InPlaceOnAFullDisk", "size=16k", kPrevious, true, true, true},
                      DiskCase{"InPlaceGrowingAnEmptyFile", "size=16k", "", true, true, false}),
    kCaseName);

// A folder that takes no new file but holds a writable value file: the file is
// overwritten in place, by an unprivileged user (root may create files
// anywhere). A file-size limit below the new text fails the write part-way;
// the file is then left as it was, never cut short nor grown.
struct InPlaceCase {
    const char* name;
    rlim_t sizeLimit;
    bool saved;
};

class InPlaceTest : public ValueFileTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlaceTest, FolderWithoutWritePermissionIsWrittenInPlace) {
    WriteBytes(file(), kPrevious);
    fs::permissions(file(), fs::perms(0666));
    fs::permissions(dir_, fs::perms(0555));
    ASSERT_LT(kPrevious.size(), GetParam().sizeLimit);

    VELMORAD_EXPECT_CHILD(InChild([&]() -> std::string {
        if (!BecomeNobody()) {
            return "cannot become nobody";
        }
        const FileSizeLimit limit(GetParam().sizeLimit);
        const FileOutcome result = WriteValueFile(SomeTable(), dir_);
        if (std::string unexpected = Unexpected(result, GetParam().saved); !unexpected.empty()) {
            return unexpected;
        }
        return {};
    }));

    EXPECT_EQ(ReadBytes(file()), GetParam().saved ? ValueFileText(SomeTable()) : kPrevious);
    // A failed write leaves cells that read back as they were, with no line
    // (of NUL bytes, say) that the next start would refuse.
    ValueTable read;
    const FileOutcome reading = ReadValueFile(read, dir_);
    EXPECT_EQ(reading.state, FileOutcome::State::Done) << reading.reason;
    EXPECT_TRUE(reading.rejected.empty());
    ValueTable previous;
    ReadValueText(previous, kPrevious);
    EXPECT_EQ(read, GetParam().saved ? SomeTable() : previous);
    EXPECT_EQ(Permissions(file()), fs::perms(0666));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{std::string(kValueFileName)});
}

INSTANTIATE_TEST_SUITE_P(Limits, InPlaceTest,
                         ::testing::Values(InPlaceCase{"Unlimited", RLIM_INFINITY, true},
                                           InPlaceCase{"SizeLimitBelowTheNewText", 100, false}),
                         kCaseName);

// --- What stopped a save, told from the error and the folder ---------------------

// Each case in a child of its own, where it may mount or move: the folder
// it saves to (relative: to the child's working folder), or "skip: " and why.
struct TroubleCase {
    const char* name;
    std::function<std::string(const fs::path& dir, fs::path& folder)> prepare;
    SaveTrouble trouble;
    const char* shown;  // the file's path as the outcome names it, below dir
};

class TroubleTest : public ValueFileTest, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(TroubleTest, NamesWhatStoppedTheSaveAndTheFileInFull) {
    const TroubleCase& c = GetParam();
    VELMORAD_EXPECT_CHILD(InChild([&]() -> std::string {
        fs::path folder;
        if (std::string skip = c.prepare(dir_, folder); !skip.empty()) {
            return skip;
        }
        const FileOutcome result = WriteValueFile(SomeTable(), folder);
        if (result || result.trouble != c.trouble) {
            return "trouble " + std::to_string(static_cast<int>(result.trouble)) + ": " +
                   result.line;
        }
        const fs::path shown = c.shown[0] == '/' ? fs::path(c.shown) : dir_ / c.shown;
        if (result.path != shown) {
            return "the file named as " + result.path.string() + ", not " + shown.string();
        }
        return {};
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TroubleTest,
    ::testing::Values(
        // The drive is read-only, whatever the folder's permissions say.
        TroubleCase{"ReadOnlyMount",
                    [](const fs::path& dir, fs::path& folder) {
                        folder = dir / "stick";
                        fs::create_directory(folder);
                        if (std::string skip = MountTmpfs(folder, ""); !skip.empty()) {
                            return skip;
                        }
                        WriteBytes(folder / kValueFileName, kPrevious);
                        return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                                       nullptr) == 0
                                   ? std::string()
                                   : "skip: no read-only remount here: " +
                                         std::string(std::strerror(errno));
                    },
                    SaveTrouble::ReadOnlyDrive, "stick/velmorad.dat"},
        // A folder of the system's own answers a new name as a folder gone would.
        TroubleCase{"FolderThatTakesNoFile",
                    [](const fs::path& /*dir*/, fs::path& folder) {
                        folder = "/proc";
                        return std::string();
                    },
                    SaveTrouble::NoNewFile, "/proc/velmorad.dat"},
        TroubleCase{"WorkingFolderDeletedBeforeTheStart",
                    [](const fs::path& dir, fs::path& folder) {
                        const fs::path gone = dir / "gone";
                        fs::create_directory(gone);
                        fs::current_path(gone);
                        fs::remove(gone);
                        folder = ".";
                        return std::string();
                    },
                    SaveTrouble::FolderGone, "gone/velmorad.dat"}),
    kCaseName);

// --- Leftovers of killed saves and the owner -----------------------------------

// The file-size limit ends the saving child with SIGXFSZ while it writes its
// temporary file: a save killed at a chosen moment.
TEST_F(ValueFileTest, TemporaryFileOfAKilledSaveIsRemovedByTheNextSave) {
    WriteBytes(file(), kPrevious);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        const rlimit small{10, 10};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        [[maybe_unused]] const FileOutcome result = WriteValueFile(SomeTable(), dir_);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    const std::string leftover = std::string(kValueFileName) + ".tmp";
    ASSERT_EQ(Entries(dir_), (std::set<std::string>{std::string(kValueFileName), leftover}));
    EXPECT_EQ(ReadBytes(file()), kPrevious);

    ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

    EXPECT_EQ(Entries(dir_), std::set<std::string>{std::string(kValueFileName)});
    EXPECT_EQ(ReadBytes(file()), ValueFileText(SomeTable()));
}

TEST_F(ValueFileTest, RootRewritingAnotherUsersFileKeepsItTheirs) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    WriteBytes(file(), kPrevious);
    ASSERT_EQ(::chown(file().c_str(), kNobody, kNobody), 0);
    fs::permissions(file(), fs::perms(0640));

    ASSERT_TRUE(WriteValueFile(SomeTable(), dir_));

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(file()), ValueFileText(SomeTable()));
}

}  // namespace
}  // namespace velmorad::values
