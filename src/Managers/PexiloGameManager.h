#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Theme.h"
#include "Managers/PexiloNotification.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloServiceReports.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloSolveStats.h"
#include "UiKit/PexiloFolderBanner.h"

namespace Engine {
class DataOwnership;
class UiObject;
class World;
}  // namespace Engine
class PexiloSaveManager;
class PexiloTranslationManager;
class PexiloAnalyticsManager;
class PexiloBackupFlow;

// The one object that lives for the whole run: it owns the preferences, save, translation
// and analytics managers, holds the player's current choice and match, does the first
// screen's once-per-run work, shows toasts, reports errors and decides on the rate question.
// It hands each manager what that manager needs (engine services, the preferences, itself as
// the sink of errors and notices); no manager reaches back to it.
class PexiloGameManager final : public PexiloServiceReports {
public:
    // Package identifier of the application in the platform's market.
    static const char* const APPLICATION_PACKAGE_ID;
    // The banner's texts while another copy holds the data folder, and once this one does.
    static constexpr const char* TEXT_FOLDER_HELD_ELSEWHERE = "TextFolderHeldElsewhere";
    static constexpr const char* TEXT_FOLDER_TAKEN = "TextFolderTaken";
    // A browser tab's cover while another tab holds the folder, its button, and after a tap.
    static constexpr const char* TEXT_FOLDER_IN_OTHER_TAB = "TextFolderInOtherTab";
    static constexpr const char* TEXT_PLAY_HERE = "TextFolderPlayHere";
    static constexpr const char* TEXT_FOLDER_WAITING = "TextFolderWaiting";
    // The app's name and one-line description: the main menu's title and tagline.
    static constexpr const char* TEXT_APP_NAME = "TextMenuTitle";
    static constexpr const char* TEXT_APP_DESCRIPTION = "TextMenuSubtitle";

    // The single instance, created on first use on the engine's current world and services.
    static PexiloGameManager& GetInstanceOrInitialize();
    static PexiloGameManager* INSTANCE;
    // Ends the instance (tests, and the end of the process).
    static void DestroyInstance();

    static PexiloNotification OnLanguageChanged;
    static PexiloNotification OnToastChanged;

    ~PexiloGameManager() override;
    PexiloGameManager(const PexiloGameManager&) = delete;
    PexiloGameManager& operator=(const PexiloGameManager&) = delete;

    void InitializeOnScreenStart();
    void InitializePersistentRootIfNeeded();
    void UpdateFrame();
    void ShowToast(const std::string& toastString);
    void ResetCurrentToast();
    // Shows the translated text of elementName as a toast, once per run; before the texts
    // are loaded it waits for the first screen.
    void ShowNotice(const std::string& elementName) override;
    // Ends the toast if it is that notice's.
    void ClearNotice(const std::string& elementName) override;
    void ForgetNotice(const std::string& elementName) override;
    // Shows elementName's text with the board's name in it, every time; before the texts are
    // loaded it waits for the first screen.
    void ShowBoardNotice(const std::string& elementName, PexiloDifficultyType diffType,
                         int boardNum) override;

    void ReportError(const std::string& errorCode);
    void ReportError(const std::string& errorCode, const std::exception& e) override;
    void ReportError(const std::string& errorCode, const std::string& extraInfo);
    void ReportError(const std::string& errorCode, const std::exception* e,
                     const std::optional<std::string>& extraInfo);

    // The selected board's match, with its saved state, into currentMatch; none when the
    // selection names no board. The board is remembered as the one opened last.
    void StartOrContinueSelectedMatch();
    // The board opened last while it is unfinished: it has stored progress, or it has never
    // been solved. None when no board was opened or that board is solved or gone.
    std::optional<PexiloPrefsManager::BoardId> GetContinueBoard() const;
    // The statistics of a difficulty as of the device's local date today.
    PexiloDifficultyStats GetDifficultyStats(PexiloDifficultyType diffType) const;

    // Keeps the player's theme in the preferences; the screens draw in it from the next frame.
    void SetThemeChoice(Engine::ThemeChoice choice);
    // Speaks the language on every screen from now on: its faces first (fetched where the
    // build was shipped without them), then its texts. `chosen`: the player chose it, and
    // the preferences keep it. A language whose faces cannot be had leaves everything as it
    // is and tells the player (TEXT_LANGUAGE_NEEDS_NETWORK). A later switch replaces one
    // whose faces are still on their way.
    void SwitchLanguage(PexiloLanguageType language, bool chosen);
    // The language being switched to while its faces are on their way.
    std::optional<PexiloLanguageType> PendingLanguage() const { return pendingLanguage_; }
    static constexpr const char* TEXT_LANGUAGE_NEEDS_NETWORK = "TextNoticeLanguageNeedsNetwork";

    bool IsPendingRateTheGame();
    void ExecuteRateTheGame();
    static std::string GetDeviceLanguageString();

    std::unique_ptr<PexiloSaveManager> saveManager;
    std::unique_ptr<PexiloPrefsManager> prefsManager;
    std::unique_ptr<PexiloTranslationManager> translationManager;
    std::unique_ptr<PexiloAnalyticsManager> analyticsManager;
    // Backing up and restoring; files the player gives are offered from every frame.
    std::unique_ptr<PexiloBackupFlow> backupFlow;
    std::unique_ptr<PexiloCurrentMatch> currentMatch;
    PexiloDifficultyType selectedDiff = PexiloDifficultyType::EASY;
    int selectedBoardNum = -1;
    // Set once, possibly from a worker thread, when the analytics services are ready.
    std::atomic<bool> FIREBASE_INITIALIZED{false};
    int isPendingAnimateStarToBoardNum = -1;
    int lastFinishedMatchBoardNum = -1;
    PexiloDifficultyType lastFinishedMatchBoardDiff = PexiloDifficultyType::EASY;
    std::optional<std::string> currentShowingToastText;
    float currentShowingToastEndTime = -999.0f;
    bool isInitialScreen = true;
    std::uint64_t objPersistentRoot = 0;  // id of the holder object in the engine's world

private:
    PexiloGameManager();
    void InitializeManagers();
    void InitializeFirstExecution();
    void UpdateToastState();
    void ShowPendingNotices();
    // Follows whether this copy holds the data folder: takes it over when it comes, and keeps
    // the banner that says so. A screen that starts has the whole height once it is held.
    void UpdateFolderState(bool screenStarts);
    void RefreshFolderBannerText();
    void ShowFolderBanner();
    void HandleClickPlayHere();
    // The language's faces and texts, now; kept in the preferences when chosen.
    void ApplyLanguage(PexiloLanguageType language, bool chosen);
    // Tells the platform the language of the loaded texts and the app's name and description
    // in it (a web page's language, title and manifest); after every load of the texts.
    void ShowAppLanguage();

    std::optional<PexiloLanguageType> pendingLanguage_;
    // Numbers each switch, across instances, so that an answer meant for an earlier one is
    // dropped.
    static inline std::uint64_t languageSwitches_ = 0;
    std::vector<std::string> shownNotices_;    // element names, in the order shown
    std::vector<std::string> pendingNotices_;  // asked for before the texts were loaded
    struct BoardNotice {
        std::string elementName;
        PexiloDifficultyType diffType;
        int boardNum;
    };
    std::vector<BoardNotice> pendingBoardNotices_;  // likewise
    std::optional<std::string> noticeOnToast_;      // the notice the current toast shows
    Engine::World* world_ = nullptr;  // the world whose pauses this manager listens to
    int pauseListener_ = 0;
    PexiloFolderBanner folderBanner_;
    bool folderTaken_ = false;  // the banner says the folder is held again
    bool folderAsked_ = false;  // the cover's button asked the holding tab for the folder
    Engine::DataOwnership* ownership_ = nullptr;  // the one listened to
    int ownershipListener_ = 0;
};
