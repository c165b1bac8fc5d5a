#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "Engine/DataOwnership.h"
#include "Engine/Files.h"
#include "Engine/Testing/MemoryFiles.h"

using Engine::DiskFiles;
using Engine::FileError;
using Engine::Files;
using Engine::FolderLock;
using Engine::MemoryFiles;
using Lines = std::vector<std::string>;

namespace {

// A fresh folder under /tmp, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/pexilo-files-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path;
};

std::string ReadText(Files& files, const std::string& name) {
    const auto bytes = files.ReadAllBytes(name);
    return {bytes.begin(), bytes.end()};
}

// Runs the call and answers the FileError it throws; fails the test if none is thrown.
FileError ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FileError& error) {
        return error;
    }
    ADD_FAILURE() << "no FileError thrown";
    return FileError("none");
}

// ---- the contract, held by the disk and by the test double alike ----

struct Backend {
    const char* name;
    std::function<std::unique_ptr<Files>(const std::string& folder)> make;

    friend void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }
};

class FilesContract : public testing::TestWithParam<Backend> {
protected:
    TempFolder folder;
    std::unique_ptr<Files> files = GetParam().make(folder.path);
};

INSTANTIATE_TEST_SUITE_P(
    Backends, FilesContract,
    testing::Values(
        Backend{"Disk", [](const std::string& path) { return std::make_unique<DiskFiles>(path); }},
        Backend{"Memory", [](const std::string&) { return std::make_unique<MemoryFiles>(); }}),
    [](const testing::TestParamInfo<Backend>& backend) { return backend.param.name; });

TEST_P(FilesContract, LinesEndAtLineFeedCarriageReturnOrBoth) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\r\n\n", {"", "", ""}},
        {"x\n\r", {"x", ""}},
        {" tail \t", {" tail \t"}},
    };
    for (const auto& c : cases) {
        files->WriteAllText("lines.txt", c.text);
        EXPECT_EQ(files->ReadAllLines("lines.txt"), c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(Engine::SplitLines(c.text), c.lines);
    }
}

TEST_P(FilesContract, WriteReplacesTheWholeContentByteForByte) {
    const std::string binary("\0\xFF\r\n\x01z", 6);
    files->WriteAllText("f.bin", "a much longer first content");
    files->WriteAllText("f.bin", binary);
    EXPECT_EQ(ReadText(*files, "f.bin"), binary);
    files->WriteAllText("f.bin", "");
    EXPECT_TRUE(files->Exists("f.bin"));
    EXPECT_EQ(ReadText(*files, "f.bin"), "");
}

TEST_P(FilesContract, DeleteRemovesAndIgnoresMissingFiles) {
    files->WriteAllText("a.txt", "x");
    files->Delete("a.txt");
    EXPECT_FALSE(files->Exists("a.txt"));
    EXPECT_NO_THROW(files->Delete("a.txt"));
    EXPECT_NO_THROW(files->Delete("never.txt"));
}

TEST_P(FilesContract, ReplaceKeepsTheFormerContentAsBackup) {
    files->WriteAllText("main.txt", "v1");
    files->WriteAllText("prev.txt", "stale");
    files->WriteAllText("temp.txt", "v2");
    files->Replace("temp.txt", "main.txt", "prev.txt");
    EXPECT_EQ(ReadText(*files, "main.txt"), "v2");
    EXPECT_EQ(ReadText(*files, "prev.txt"), "v1");
    EXPECT_FALSE(files->Exists("temp.txt"));

    // The backup is its own file: later writes and replaces leave it one version behind.
    files->WriteAllText("temp.txt", "v3");
    files->Replace("temp.txt", "main.txt", "prev.txt");
    EXPECT_EQ(ReadText(*files, "main.txt"), "v3");
    EXPECT_EQ(ReadText(*files, "prev.txt"), "v2");
    files->WriteAllText("main.txt", "v4");
    EXPECT_EQ(ReadText(*files, "prev.txt"), "v2");
    EXPECT_EQ(files->List(), (Lines{"main.txt", "prev.txt"}));
}

TEST_P(FilesContract, ReplaceWithAMissingFileChangesNothing) {
    files->WriteAllText("main.txt", "v1");
    const FileError noSource = ErrorOf([&] { files->Replace("temp.txt", "main.txt", "prev.txt"); });
    EXPECT_EQ(noSource.ErrorNumber(), ENOENT);
    EXPECT_EQ(ReadText(*files, "main.txt"), "v1");
    EXPECT_FALSE(files->Exists("prev.txt"));

    files->WriteAllText("temp.txt", "v2");
    const FileError noDestination = ErrorOf([&] { files->Replace("temp.txt", "other.txt", "b"); });
    EXPECT_EQ(noDestination.ErrorNumber(), ENOENT);
    EXPECT_EQ(ReadText(*files, "temp.txt"), "v2");
    EXPECT_EQ(files->List(), (Lines{"main.txt", "temp.txt"}));

    for (const auto& [s, d, b] : {std::tuple{"temp.txt", "temp.txt", "b"},
                                  {"temp.txt", "main.txt", "main.txt"},
                                  {"temp.txt", "main.txt", "temp.txt"}}) {
        EXPECT_THROW(files->Replace(s, d, b), FileError) << s << " " << d << " " << b;
    }
    EXPECT_EQ(ReadText(*files, "main.txt"), "v1");
    EXPECT_EQ(ReadText(*files, "temp.txt"), "v2");
}

TEST_P(FilesContract, MoveRenamesOverAnyExistingFile) {
    files->WriteAllText("temp.txt", "new");
    files->Move("temp.txt", "main.txt");
    EXPECT_FALSE(files->Exists("temp.txt"));
    EXPECT_EQ(ReadText(*files, "main.txt"), "new");

    files->WriteAllText("temp.txt", "newer");
    files->Move("temp.txt", "main.txt");
    EXPECT_EQ(ReadText(*files, "main.txt"), "newer");
    EXPECT_EQ(files->List(), Lines{"main.txt"});

    EXPECT_EQ(ErrorOf([&] { files->Move("temp.txt", "main.txt"); }).ErrorNumber(), ENOENT);
    EXPECT_EQ(ReadText(*files, "main.txt"), "newer");
}

TEST_P(FilesContract, ListIsSorted) {
    EXPECT_EQ(files->List(), Lines{});
    for (const char* name : {"pexilo2_3.dat", "b.txt", "A.txt", "pexilodata.bzk", "a.txt"}) {
        files->WriteAllText(name, "x");
    }
    EXPECT_EQ(files->List(), (Lines{"A.txt", "a.txt", "b.txt", "pexilo2_3.dat", "pexilodata.bzk"}));
}

TEST_P(FilesContract, NamesThatLeaveTheFolderAreRefused) {
    files->WriteAllText("ok.txt", "x");
    const std::string badNames[] = {
        "",  ".", "..", "../ok.txt", "sub/ok.txt", "/etc", "a\\b", "a..b", std::string("a\0b", 3),
        "x/"};
    const std::pair<const char*, std::function<void(const std::string&)>> operations[] = {
        {"Exists", [&](const std::string& n) { files->Exists(n); }},
        {"Delete", [&](const std::string& n) { files->Delete(n); }},
        {"WriteAllText", [&](const std::string& n) { files->WriteAllText(n, "x"); }},
        {"ReadAllBytes", [&](const std::string& n) { files->ReadAllBytes(n); }},
        {"ReadAllLines", [&](const std::string& n) { files->ReadAllLines(n); }},
        {"Replace", [&](const std::string& n) { files->Replace("ok.txt", n, "b.txt"); }},
        {"Replace", [&](const std::string& n) { files->Replace(n, "ok.txt", "b.txt"); }},
        {"Replace", [&](const std::string& n) { files->Replace("ok.txt", "c.txt", n); }},
        {"Move", [&](const std::string& n) { files->Move("ok.txt", n); }},
        {"Move", [&](const std::string& n) { files->Move(n, "ok.txt"); }},
        {"FullPath", [&](const std::string& n) { files->FullPath(n); }},
    };
    for (const auto& name : badNames) {
        for (const auto& [operation, call] : operations) {
            const FileError error = ErrorOf([&] { call(name); });
            EXPECT_NE(std::string(error.what()).find(operation), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("invalid file name"), std::string::npos);
        }
    }
    EXPECT_EQ(files->List(), Lines{"ok.txt"});
}

TEST_P(FilesContract, ErrorsNameTheOperationTheFileAndTheReason) {
    const FileError error = ErrorOf([&] { files->ReadAllLines("missing.txt"); });
    const std::string message = error.what();
    EXPECT_EQ(error.ErrorNumber(), ENOENT);
    EXPECT_NE(message.find("ReadAllLines"), std::string::npos) << message;
    EXPECT_NE(message.find(files->FullPath("missing.txt")), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
    EXPECT_THROW(files->ReadAllBytes("missing.txt"), FileError);
}

// ---- the real disk ----

TEST(DiskFiles, CreatesItsFolderAndJoinsPaths) {
    TempFolder temp;
    DiskFiles files(temp.path + "/data/saves//");
    EXPECT_EQ(files.Folder(), temp.path + "/data/saves");
    EXPECT_EQ(files.FullPath("a.txt"), temp.path + "/data/saves/a.txt");
    files.WriteAllText("a.txt", "x");
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.path + "/data/saves/a.txt"));
}

TEST(DiskFiles, SeesOnlyRegularFiles) {
    TempFolder temp;
    DiskFiles files(temp.path);
    ASSERT_EQ(::mkdir((temp.path + "/folder.txt").c_str(), 0755), 0);
    files.WriteAllText("file.txt", "x");
    EXPECT_FALSE(files.Exists("folder.txt"));
    EXPECT_EQ(files.List(), Lines{"file.txt"});
    EXPECT_THROW(files.ReadAllLines("folder.txt"), FileError);
}

TEST(DiskFiles, AMissingFolderFailsEveryOperation) {
    TempFolder temp;
    DiskFiles files(temp.path + "/gone");
    files.WriteAllText("main.txt", "v1");
    std::filesystem::remove_all(temp.path + "/gone");

    EXPECT_FALSE(files.Exists("main.txt"));
    EXPECT_EQ(ErrorOf([&] { files.WriteAllText("main.txt", "v2"); }).ErrorNumber(), ENOENT);
    EXPECT_EQ(ErrorOf([&] { files.List(); }).ErrorNumber(), ENOENT);
    EXPECT_EQ(ErrorOf([&] { files.Move("a", "b"); }).ErrorNumber(), ENOENT);
    EXPECT_EQ(ErrorOf([&] { files.Replace("a", "main.txt", "b"); }).ErrorNumber(), ENOENT);
}

// One run at a time holds a folder; the kernel frees it when the holder dies, however it
// dies; while another holds it, the folder's files refuse every change.
TEST(FolderLock, OneHolderAtATimeAndAKilledHolderLetsGo) {
    TempFolder temp;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock holder(temp.path);
        const char held = holder.IsHeld() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        ::pause();  // until killed
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    FolderLock second(temp.path);
    EXPECT_FALSE(second.IsHeld());
    int taken = 0;
    second.AddListener([&taken](bool nowHeld) { taken += nowHeld ? 1 : 0; });
    EXPECT_FALSE(second.TryTake());
    DiskFiles files(temp.path);
    files.SetWriteGate([&second] { return second.IsHeld(); });
    EXPECT_EQ(ErrorOf([&] { files.WriteAllText("save.txt", "x"); }).ErrorNumber(), EWOULDBLOCK);
    EXPECT_EQ(ErrorOf([&] { files.Delete(FolderLock::FILE_NAME); }).ErrorNumber(), EWOULDBLOCK);
    EXPECT_FALSE(files.Exists("save.txt"));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(second.TryTake());
    EXPECT_TRUE(second.TryTake());
    EXPECT_EQ(taken, 1);
    files.WriteAllText("save.txt", "x");
    EXPECT_TRUE(files.Exists("save.txt"));
    // In the same process, a second lock on the folder is another holder too.
    EXPECT_FALSE(FolderLock(temp.path).IsHeld());
    ::close(ready[0]);
    ::close(ready[1]);
}

// ---- the test double's faults ----

TEST(MemoryFiles, AFullDiskKeepsThePartialFileAndFailsLaterWrites) {
    MemoryFiles files;
    files.writeBudget = 8;
    files.WriteAllText("a.txt", "1234");
    const FileError error = ErrorOf([&] { files.WriteAllText("b.txt", "567890"); });
    EXPECT_EQ(error.ErrorNumber(), ENOSPC);
    EXPECT_NE(std::string(error.what()).find("b.txt"), std::string::npos);
    EXPECT_EQ(files.files["b.txt"], "5678");
    EXPECT_EQ(files.writeBudget, 0u);
    EXPECT_THROW(files.WriteAllText("c.txt", "x"), FileError);
    EXPECT_NO_THROW(files.WriteAllText("d.txt", ""));
    // Renames take no space.
    EXPECT_NO_THROW(files.Replace("b.txt", "a.txt", "prev.txt"));
    files.writeBudget.reset();
    EXPECT_NO_THROW(files.WriteAllText("c.txt", "any length at all"));
}

TEST(MemoryFiles, ARefusedRenameLeavesTheDestinationWhole) {
    MemoryFiles files;
    files.files = {{"main.txt", "v1"}, {"temp.txt", "v2"}};
    files.failRename = true;
    EXPECT_EQ(ErrorOf([&] { files.Replace("temp.txt", "main.txt", "prev.txt"); }).ErrorNumber(),
              EACCES);
    EXPECT_EQ(files.files["main.txt"], "v1");
    EXPECT_EQ(files.files["temp.txt"], "v2");
    EXPECT_THROW(files.Move("temp.txt", "new.txt"), FileError);
    EXPECT_FALSE(files.Exists("new.txt"));
    EXPECT_EQ(files.files["temp.txt"], "v2");
}

TEST(MemoryFiles, AMissingFolderFailsEveryOperationAndAllAreCounted) {
    MemoryFiles files;
    files.files = {{"main.txt", "v1"}, {"temp.txt", "v2"}};
    files.folderMissing = true;
    const std::function<void()> calls[] = {
        [&] { files.Delete("main.txt"); },
        [&] { files.WriteAllText("main.txt", "x"); },
        [&] { files.ReadAllBytes("main.txt"); },
        [&] { files.ReadAllLines("main.txt"); },
        [&] { files.Replace("temp.txt", "main.txt", "prev.txt"); },
        [&] { files.Move("temp.txt", "main.txt"); },
        [&] { files.List(); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(ErrorOf(call).ErrorNumber(), ENOENT);
    }
    EXPECT_FALSE(files.Exists("main.txt"));
    EXPECT_EQ(files.operationCount, 8);
    EXPECT_EQ(files.files.size(), 2u);
    EXPECT_EQ(files.files["main.txt"], "v1");
}

}  // namespace
