#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Engine/Platform.h"

// The rate link falls back to the store's web page where no market app opens it.
TEST(Platform, AMarketLinkHasTheStoresWebPageAndNoOtherLinkHasOne) {
    struct Case {
        const char* url;
        std::optional<std::string> page;
    };
    const Case cases[] = {
        {"market://details?id=com.pexilo.game",
         "https://play.google.com/store/apps/details?id=com.pexilo.game"},
        {"market://details?id=", std::nullopt},
        {"market://search?q=pexilo", std::nullopt},
        {"https://example.org/market://details?id=x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::MarketWebPage(c.url), c.page) << c.url;
    }
}

// A file for the player goes where the desktop keeps documents: XDG's folder as user-dirs.dirs
// names it, else ~/Documents, else the home folder.
TEST(Platform, TheDocumentsFolderIsXdgsThenDocumentsThenHome) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("pexilo_home_" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    const std::string h = home.string();
    EXPECT_EQ(Engine::DocumentsFolder(h, ""), h);
    fs::create_directories(home / "Documents");
    EXPECT_EQ(Engine::DocumentsFolder(h, ""), h + "/Documents");
    fs::create_directories(home / "Dokumente");
    std::ofstream(home / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(Engine::DocumentsFolder(h, ""), h + "/Dokumente");
    EXPECT_EQ(Engine::DocumentsFolder(h, (home / "elsewhere").string()), h + "/Documents");
    EXPECT_EQ(Engine::DocumentsFolder("", ""), "");
    fs::remove_all(home);
}
