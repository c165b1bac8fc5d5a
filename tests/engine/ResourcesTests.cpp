#include <gtest/gtest.h>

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
