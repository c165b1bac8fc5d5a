#include <gtest/gtest.h>

#include <set>

#include "Engine/AssetResources.h"
#include "Engine/Testing/MemoryResources.h"

using Engine::AssetResources;

namespace {

const std::string ASSETS = std::string(PEXILO_TEST_DATA_DIR) + "/assets";

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(AssetResources, FindsEachKindUnderItsFolder) {
    AssetResources resources(ASSETS + "/");
    // Texts are read byte for byte; their line ends are the reader's business.
    EXPECT_EQ(resources.LoadText("notes_mixed"), "one\r\ntwo\rthree\n");
    EXPECT_EQ(resources.LoadText("notes/notes_mixed"), "one\r\ntwo\rthree\n");
    const auto sprite = resources.LoadSprite("dot");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rfind("<svg", 0), 0u);
    const auto sound = resources.LoadSound("Sounds/click");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->size(), 60u);
    EXPECT_EQ(Text(*sound).substr(0, 4), "RIFF");
    // TrueType outlines in .ttf, CFF outlines in .otf.
    const auto ttf = resources.LoadFont("Roboto-Regular");
    ASSERT_TRUE(ttf);
    EXPECT_EQ(Text(*ttf).substr(0, 4), std::string("\0\1\0\0", 4));
    const auto otf = resources.LoadFont("NotoSansJP-Regular");
    ASSERT_TRUE(otf);
    EXPECT_EQ(Text(*otf).substr(0, 4), "OTTO");
}

TEST(AssetResources, MissingFilesAndNamesOutsideTheFolderAreNotFound) {
    AssetResources resources(ASSETS);
    const std::pair<const char*, std::function<bool(const std::string&)>> kinds[] = {
        {"text", [&](const std::string& n) { return resources.LoadText(n).has_value(); }},
        {"scene", [&](const std::string& n) { return resources.LoadScene(n).has_value(); }},
        {"sound", [&](const std::string& n) { return resources.LoadSound(n).has_value(); }},
        {"sprite", [&](const std::string& n) { return resources.LoadSprite(n).has_value(); }},
        {"font", [&](const std::string& n) { return resources.LoadFont(n).has_value(); }},
    };
    for (const auto& [kind, load] : kinds) {
        for (const std::string name : {"missing", "Sounds/missing", "notes_missing", "", "dot "}) {
            EXPECT_FALSE(load(name)) << kind << " '" << name << "'";
        }
    }
    // These name files that exist, but only by leaving the folder or the naming scheme.
    for (const std::string& name :
         std::vector<std::string>{"../assets/notes/notes_mixed", "notes/../notes/notes_mixed",
                                  ASSETS + "/notes/notes_mixed", "notes\\notes_mixed",
                                  std::string("notes_mixed\0x", 13), "notes_mixed.txt"}) {
        EXPECT_FALSE(resources.LoadText(name)) << name;
    }
    EXPECT_FALSE(resources.LoadSound("Sounds/click.wav"));
    EXPECT_FALSE(resources.LoadSound("click"));
    EXPECT_FALSE(AssetResources(ASSETS + "/nowhere").LoadText("notes_mixed"));
}

TEST(AssetResources, ChoosesTheFirstAssetsFolderBesideTheProgramInAPrefixOrHere) {
    const std::string installed = "/usr/share/pexilo/assets";
    struct Case {
        const char* what;
        std::string base;
        std::set<std::string> folders;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"a build tree or portable folder wins",
         "/opt/pexilo/",
         {"/opt/pexilo/assets", "/opt/share/pexilo/assets", "assets"},
         "/opt/pexilo/assets"},
        {"an installed prefix", "/usr/bin/", {installed, "assets"}, installed},
        {"the base without its last slash", "/usr/bin", {installed}, installed},
        {"a prefix moved elsewhere",
         "/home/u/.local/bin/",
         {installed, "/home/u/.local/share/pexilo/assets"},
         "/home/u/.local/share/pexilo/assets"},
        {"the working folder last",
         "/usr/bin/",
         {"assets", "/usr/bin/share/pexilo/assets"},
         "assets"},
        {"an unknown base", "", {"assets", "/assets"}, "assets"},
        {"the root as base", "/", {"/share/pexilo/assets"}, "/share/pexilo/assets"},
        {"no folder anywhere", "/usr/bin/", {"/usr/bin/pexilo", "/usr/share/pexilo"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const auto isFolder = [&](const std::string& path) {
            asked.push_back(path);
            return c.folders.count(path) > 0;
        };
        EXPECT_EQ(AssetResources::ChooseAssetsFolder(c.base, "pexilo", isFolder), c.chosen)
            << c.what;
        // Asked in order, and no further than the folder chosen.
        const std::vector<std::string> all =
            AssetResources::AssetsFolderCandidates(c.base, "pexilo");
        ASSERT_LE(asked.size(), all.size()) << c.what;
        EXPECT_TRUE(std::equal(asked.begin(), asked.end(), all.begin())) << c.what;
        EXPECT_EQ(asked.back(), c.chosen.value_or(all.back())) << c.what;
    }
}

TEST(AssetResources, IsFolderTellsFoldersFromFilesAndMissingPaths) {
    EXPECT_TRUE(AssetResources::IsFolder(ASSETS));
    EXPECT_TRUE(AssetResources::IsFolder(ASSETS + "/"));
    EXPECT_FALSE(AssetResources::IsFolder(ASSETS + "/notes/notes_mixed.txt"));
    EXPECT_FALSE(AssetResources::IsFolder(ASSETS + "/nowhere"));
    EXPECT_FALSE(AssetResources::IsFolder(""));
}

TEST(MemoryResources, ServesWhatWasPlantedAndCountsLoads) {
    Engine::MemoryResources resources;
    resources.texts["boards_easy"] = "EASY;1;2;12x3;;;\n";
    resources.sounds["Sounds/win_sound"] = {1, 2, 3};
    EXPECT_EQ(resources.LoadText("boards_easy"), "EASY;1;2;12x3;;;\n");
    EXPECT_FALSE(resources.LoadText("boards_hard"));
    EXPECT_EQ(resources.LoadSound("Sounds/win_sound"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(resources.LoadSprite("boards_easy"));
    EXPECT_EQ(resources.loadCount, 4);
}

}  // namespace
