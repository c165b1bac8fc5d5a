// The identity the game gives the engine: the names that find the players' saves and the
// installed assets, and what the player sees of them, as they have always been.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Engine/AssetResources.h"
#include "Engine/CommandLine.h"
#include "Engine/Files.h"
#include "Game/PexiloAppIdentity.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

// Sets (or, with none, unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

struct GameIdentity : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("pexilo_identity_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine::AppIdentity identity = PexiloAppIdentity();

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(GameIdentity, TheDataFolderIsTheUsersPexiloPexiloFolder) {
    struct Case {
        const char* what;
        std::optional<std::string> xdgDataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", (dir / "xdg").string(), dir / "xdg/Pexilo/Pexilo/"},
        {"HOME only", std::nullopt, dir / "home/.local/share/Pexilo/Pexilo/"},
    };
    const ScopedEnv home("HOME", (dir / "home").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(Engine::DiskFiles::DefaultDataFolder(identity), c.expected.string());
        EXPECT_TRUE(fs::is_directory(c.expected));
    }

    // The game run without --data-dir keeps its files there.
    fs::remove_all(dir / "xdg");
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << "frames 3\nquit\n";
    const ProcessResult run = RunProcess(
        "env -u PEXILO_ANALYTICS_URL HOME=" + (dir / "home").string() +
            " XDG_DATA_HOME=" + (dir / "xdg").string() + " " + PEXILO_GAME_EXE +
            " --headless --assets " + PEXILO_SOURCE_DIR + "/tests/data/game --script " + script,
        dir / "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "xdg/Pexilo/Pexilo/prefs.json"));
}

TEST_F(GameIdentity, TheInstalledAssetsTheBrowsersStorageAndWhatThePlayerSeesKeepTheirNames) {
    // An installed prefix: bin/pexilo finds its assets in share/pexilo/assets.
    const auto installed = [](const std::string& path) {
        return path == "/usr/share/pexilo/assets";
    };
    EXPECT_EQ(
        Engine::AssetResources::ChooseAssetsFolder("/usr/bin/", identity.shareFolder, installed),
        "/usr/share/pexilo/assets");

    // The browser's storage: the IndexedDB database is named after the web data folder; the
    // tabs share it by the lock and broadcast channel of this name.
    EXPECT_EQ(identity.webDataFolder, "/data");
    EXPECT_EQ(identity.webTabLock, "pexilo-data-folder");

    EXPECT_EQ(identity.title, "Pexilo");
    EXPECT_EQ(identity.background, Engine::Color::Hex(0xF4F1EA));
    const std::string usage =
        "usage: pexilo [--headless] [--window WxH] [--scene NAME] [--assets DIR]\n"
        "              [--data-dir DIR] [--script FILE] [--fixed-step S] [--stats]\n"
        "              [--restore BACKUP]\n";
    EXPECT_EQ(Engine::CommandLineUsage(identity.executableName), usage);
    const ProcessResult run =
        RunProcess(std::string(PEXILO_GAME_EXE) + " --bogus", dir / "out.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "unknown option --bogus\n" + usage);
}
