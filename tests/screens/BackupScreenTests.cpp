// Backing up and restoring from the main menu: the file handed over, a backup given and weighed,
// the panel that asks, and what a bad file says.
#include <gtest/gtest.h>

#include <string>

#include "Managers/PexiloBackup.h"
#include "Managers/PexiloBackupFlow.h"
#include "Managers/PexiloSaveManager.h"
#include "screens/MenuScreenFixture.h"

namespace {

constexpr const char* RESTORE_PANEL = "Canvas/Panels/PanelRestore";
constexpr const char* TOAST = "Canvas/Toast/ToastPanel/ToastText";

// The main menu of a device that has solved EASY 1 in 100 s, with the settings panel open.
struct BackupFixture : MenuScreenFixture {
    BackupFixture() {
        files.files["save_finished.txt"] = "1;1;100;;;\n";
        Open("SceneMainMenu");
        RunSeconds(0.3);
        TapOn("Canvas/UsefulArea/ButtonSettings");
    }

    // A backup of another device: EASY 1 faster, EASY 2 solved, an unfinished EASY 3.
    static std::string OtherDevicesBackup() {
        PexiloBackupContent content;
        content.finished = {PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine("1;1;80;;;"),
                            PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine("1;2;90;;;")};
        content.ongoing = {PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine("1;3;60;10;0,3;;;")};
        return PexiloBackup::Write(content, "2026-12-24");
    }

    void Give(const std::string& text) {
        platform.givenToPlayer["dropped.json"] = text;
        platform.filesFromPlayer.push_back("given/dropped.json");
        RunSeconds(0.1);
    }
};

}  // namespace

TEST(BackupScreen, BackingUpHandsTheFileToThePlayerAndSaysWhere) {
    BackupFixture f;
    f.TapOn("Canvas/Panels/PanelSettings/ButtonBackUp");
    ASSERT_EQ(f.platform.givenToPlayer.size(), 1u);
    const auto& [name, text] = *f.platform.givenToPlayer.begin();
    EXPECT_TRUE(name.starts_with(PexiloBackupFlow::FILE_PREFIX) && name.ends_with(".json")) << name;
    const PexiloBackupRead read = PexiloBackup::Read(text);
    ASSERT_EQ(read.error, PexiloBackupError::NONE);
    ASSERT_EQ(read.content.finished.size(), 1u);
    EXPECT_EQ(read.content.finished[0]->fullSaveString, "1;1;100;;;");
    EXPECT_EQ(f.TextOf(TOAST), "Progress backed up to given/" + name);

    f.platform.givingFails = true;
    f.RunSeconds(10.0);  // the toast has gone
    f.TapOn("Canvas/Panels/PanelSettings/ButtonBackUp");
    EXPECT_EQ(f.TextOf(TOAST), "The backup could not be written.");
}

TEST(BackupScreen, AGivenBackupIsShownAndOnlyRestoreWritesIt) {
    BackupFixture f;
    f.Give(BackupFixture::OtherDevicesBackup());
    ASSERT_TRUE(f.Shown(RESTORE_PANEL));
    EXPECT_FALSE(f.Shown("Canvas/Panels/PanelSettings"));
    EXPECT_EQ(f.TextOf("Canvas/Panels/PanelRestore/TextRestoreOffer"),
              "This backup was made on 2026-12-24. Restoring it adds:\n2 best times\n"
              "1 unfinished puzzle");
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;100;;;\n");  // nothing written yet

    f.TapOn("Canvas/Panels/PanelRestore/ButtonRestoreCancel");
    EXPECT_FALSE(f.Shown(RESTORE_PANEL));
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;100;;;\n");

    f.Give(BackupFixture::OtherDevicesBackup());
    f.TapOn("Canvas/Panels/PanelRestore/ButtonRestoreConfirm");
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;80;;;\n1;2;90;;;\n");
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;3;60;10;0,3;;;\n");
    f.RunSeconds(0.1);
    EXPECT_FALSE(f.Shown("Canvas/Panels"));  // the menu started again on the restored saves
    EXPECT_EQ(f.TextOf(TOAST), "Progress restored.");

    // The same backup again: nothing to add, no panel.
    f.Give(BackupFixture::OtherDevicesBackup());
    EXPECT_FALSE(f.Shown(RESTORE_PANEL));
    EXPECT_EQ(f.TextOf(TOAST), "This backup holds nothing this device does not have already.");
}

TEST(BackupScreen, ABadFileOrNoneSaysWhyAndChangesNothing) {
    std::string damaged = BackupFixture::OtherDevicesBackup();
    damaged.replace(damaged.find("1;2;90"), 6, "1;2;09");
    const struct {
        const char* name;
        std::string text;
        const char* toast;
    } cases[] = {
        {"empty", "", "The backup file is empty."},
        {"edited", damaged,
         "This backup is damaged or was changed since it was made. Nothing was restored."},
        {"another file", "1;1;100;;;\n", "This file is not a Pexilo backup."},
    };
    for (const auto& c : cases) {
        BackupFixture f;
        f.Give(c.text);
        EXPECT_FALSE(f.Shown(RESTORE_PANEL)) << c.name;
        EXPECT_EQ(f.TextOf(TOAST), c.toast) << c.name;
        EXPECT_EQ(f.File("save_finished.txt"), "1;1;100;;;\n") << c.name;
    }
    BackupFixture f;
    f.TapOn("Canvas/Panels/PanelSettings/ButtonRestore");  // no backup in the documents folder
    EXPECT_EQ(f.TextOf(TOAST),
              "No backup found in your documents folder. Drop a backup file onto this window to "
              "restore it.");
    f.platform.givenToPlayer["pexilo-backup-2026-12-24.json"] = BackupFixture::OtherDevicesBackup();
    f.TapOn("Canvas/Panels/PanelSettings/ButtonRestore");  // the newest one is offered
    EXPECT_TRUE(f.Shown(RESTORE_PANEL));
}
