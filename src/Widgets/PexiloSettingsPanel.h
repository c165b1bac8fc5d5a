#pragma once

#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Model/PexiloLanguageType.h"

class PexiloGameManager;

// The settings panel of the main menu and the match screen: sound on or off, the theme
// (system, light or dark, applied at once), the language (each named in itself, spoken at once
// on every screen) and whether placing a digit clears the cell's
// pencil marks. Every switch shows and writes the preference itself, so the panel agrees with
// the board selection's sound button. It sits in linkContainer (the screen's panels, with the
// dimmed backdrop), shown with it; the container hidden by the screen (the back key) closes
// it. The screen that holds it decides what the back key does while it is open. In a browser
// one more line tells whether the browser keeps the progress or may clear it.
class PexiloSettingsPanel : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloSettingsPanel";
    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloSettingsPanel>& table);

    void OnDisable() override;
    // The browser's answers come while the panel is open.
    void Update() override;

    bool IsOpen() const;
    void Open();
    void Close();

    void HandleClickOpenSettings();
    void HandleClickCloseSettings();
    void HandleClickToggleSound();
    void HandleClickToggleClearMarks();
    // 0: the system's theme, 1: light, 2: dark.
    void HandleClickSetTheme(int choice);
    // The language row's arrows: the next (1) or the previous (-1) language, spoken at once on
    // every screen (once its faces are there).
    void HandleClickStepLanguage(int step);
    // The progress row: a backup made and handed to the player; the newest backup offered for
    // restoring (the restore panel asks before anything is written).
    void HandleClickBackUp();
    void HandleClickRestore();

    Engine::UiObject* linkContainer = nullptr;
    // Each switch's two looks, one of them shown.
    Engine::UiObject* linkSoundOn = nullptr;
    Engine::UiObject* linkSoundOff = nullptr;
    Engine::UiObject* linkClearMarksOn = nullptr;
    Engine::UiObject* linkClearMarksOff = nullptr;
    // The selected look of the system, light and dark buttons.
    std::vector<Engine::UiObject*> linkThemeSelected;
    // Where the data folder lives in a browser's storage: whether this device keeps the
    // progress. Hidden elsewhere; the panel grows by its height while it shows.
    Engine::Text* linkStorageLine = nullptr;
    // The language row's name of the language spoken (or on its way).
    Engine::Text* linkLanguageName = nullptr;

    // The texts of the storage line (translation element names).
    static constexpr const char* STORAGE_KEPT = "TextSettingsStorageKept";
    static constexpr const char* STORAGE_MAY_CLEAR = "TextSettingsStorageMayClear";
    static constexpr const char* STORAGE_NOT_KEPT = "TextSettingsStorageNotKept";

private:
    // The game manager; none where the game could not start (the panel then does nothing).
    PexiloGameManager* Game() const;
    void Refresh();
    void RefreshStorageLine();
    void RefreshLanguageName();
    PexiloLanguageType ShownLanguage() const;

    std::string storageLineElement_;  // the storage line's text; empty while it is hidden
    float designHeight_ = -1.0f;      // the panel's height without the storage line
};

// The restore panel: what a backup the player gave would add here, and Restore or Cancel. It
// opens by itself, over any other panel, when the game holds an offer, and only the player's
// Restore writes anything; after a restore the screen starts again on what the device now
// holds. Cancel and the back key forget the offer.
class PexiloRestorePanel : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloRestorePanel";
    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloRestorePanel>& table);

    void Update() override;
    bool IsOpen() const;
    void HandleClickConfirm();
    void HandleClickCancel();

    Engine::UiObject* linkContainer = nullptr;
    Engine::Text* linkOfferText = nullptr;

private:
    void Close();
};

// Opens the restore panel when the game holds an offer and it is not open yet; the screen that
// holds it calls this every frame.
void OpenRestorePanelIfOffered(PexiloRestorePanel* panel);

// Makes the settings and restore panels known to scene designs.
void RegisterSettingsComponents();
