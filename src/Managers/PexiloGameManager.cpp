#include "Managers/PexiloGameManager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Engine/DataOwnership.h"
#include "Engine/FontFaces.h"
#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloBackupFlow.h"
#include "Managers/PexiloLanguageFaces.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Managers/PexiloSoundManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloDebugOptions.h"
#include "Model/PexiloLanguageMatch.h"
#include "Model/PexiloUtil.h"
#include "UiKit/PexiloUtilUi.h"

#ifndef PEXILO_PACKAGE_ID
#define PEXILO_PACKAGE_ID "com.pexilo.game"
#endif

namespace {

constexpr float TOAST_BASE_SECS = 3.0f;
constexpr float TOAST_CHARS_PER_SEC = 25.0f;
constexpr std::size_t EXTRA_INFO_MAX = 30;
constexpr std::size_t EXTRA_INFO_CUT = 28;
constexpr const char* SCENE_MAIN_MENU = "SceneMainMenu";

// Length in UTF-16 code units, as the toast timing counts it.
std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

Engine::World& CurrentWorld() {
    return Engine::World::Current();
}

}  // namespace

const char* const PexiloGameManager::APPLICATION_PACKAGE_ID = PEXILO_PACKAGE_ID;
PexiloGameManager* PexiloGameManager::INSTANCE = nullptr;
PexiloNotification PexiloGameManager::OnLanguageChanged;
PexiloNotification PexiloGameManager::OnToastChanged;

PexiloGameManager& PexiloGameManager::GetInstanceOrInitialize() {
    if (INSTANCE != nullptr) {
        return *INSTANCE;
    }
    // Published before the managers exist, so that code they run finds this instance.
    INSTANCE = new PexiloGameManager();
    try {
        INSTANCE->InitializeManagers();
    } catch (...) {
        DestroyInstance();
        throw;
    }
    return *INSTANCE;
}

void PexiloGameManager::DestroyInstance() {
    delete INSTANCE;
    INSTANCE = nullptr;
}

PexiloGameManager::PexiloGameManager() {
    ResetCurrentToast();
}

PexiloGameManager::~PexiloGameManager() {
    if (world_ != nullptr && Engine::World::CurrentOrNull() == world_) {
        world_->RemovePauseListener(pauseListener_);
    }
    if (ownership_ != nullptr) {
        ownership_->RemoveListener(ownershipListener_);
    }
    // The sound player outlives this manager on its persistent holder: silent from here.
    if (PexiloSoundManager* sound = PexiloSoundManager::INSTANCE;
        sound != nullptr && prefsManager != nullptr && sound->UsedPrefs() == prefsManager.get()) {
        sound->UsePrefs(nullptr);
    }
}

void PexiloGameManager::InitializeManagers() {
    if (saveManager != nullptr) {
        throw std::logic_error("Already initialized??");
    }
    const Engine::Services& services = CurrentWorld().services;
    if (services.prefs == nullptr || services.files == nullptr || services.resources == nullptr) {
        throw std::logic_error("The game manager needs the engine's prefs, files and resources");
    }
    prefsManager = std::make_unique<PexiloPrefsManager>(*services.prefs, GetDeviceLanguageString());
    // The first screen is drawn in the player's theme.
    CurrentWorld().SetThemeChoice(prefsManager->GetThemeChoice());
    saveManager = std::make_unique<PexiloSaveManager>(*this, *prefsManager, *services.files,
                                                      *services.resources, services.ownership);
    translationManager =
        std::make_unique<PexiloTranslationManager>(OnLanguageChanged, *services.resources);
    analyticsManager = std::make_unique<PexiloAnalyticsManager>(FIREBASE_INITIALIZED, *prefsManager,
                                                                *services.files);
    saveManager->InitializeReadBoards();
    backupFlow = std::make_unique<PexiloBackupFlow>(*this);
    // A phone may end a background app at any moment: recorded events go to disk then.
    world_ = &CurrentWorld();
    pauseListener_ = world_->AddPauseListener([this](bool paused) {
        if (paused && analyticsManager != nullptr) {
            analyticsManager->Flush();
        }
    });
    // The folder's holder changes between frames (another copy ends, a browser tab asks for
    // it), on any screen.
    ownership_ = services.ownership;
    if (ownership_ != nullptr) {
        ownershipListener_ = ownership_->AddListener([this](bool) { UpdateFolderState(false); });
    }
    // Before the first screen lays out: it starts below the banner.
    if (!saveManager->IsFolderHeld()) {
        ShowFolderBanner();
    }
}

void PexiloGameManager::ShowFolderBanner() {
    Engine::World& world = CurrentWorld();
    const bool canAsk = ownership_ != nullptr && ownership_->CanAskForFolder();
    folderTaken_ = false;
    folderAsked_ = false;
    folderBanner_.Show(world,
                       canAsk ? PexiloFolderBanner::Style::Cover : PexiloFolderBanner::Style::Strip,
                       [this] { HandleClickPlayHere(); });
    RefreshFolderBannerText();
}

void PexiloGameManager::HandleClickPlayHere() {
    if (PexiloSoundManager::INSTANCE != nullptr) {
        PexiloSoundManager::INSTANCE->PlayButtonSound();
    }
    if (ownership_ == nullptr || folderAsked_) {
        return;
    }
    folderAsked_ = true;
    RefreshFolderBannerText();
    ownership_->AskForFolder();
}

void PexiloGameManager::UpdateFolderState(bool screenStarts) {
    Engine::World& world = CurrentWorld();
    saveManager->TakeOverIfHeldNow();
    const bool held = saveManager->IsFolderHeld();
    if (!held && !folderBanner_.IsShown(world)) {
        ShowFolderBanner();
    } else if (held && folderBanner_.IsShown(world)) {
        if (folderBanner_.ShownStyle() == PexiloFolderBanner::Style::Cover) {
            // Nothing was played under the cover, but the screen shows what this tab held
            // before: it starts again from the main menu on what the other tab left.
            folderBanner_.Hide(world);
            currentMatch.reset();
            world.LoadScene(SCENE_MAIN_MENU);
        } else if (screenStarts) {
            folderBanner_.Hide(world);
            folderTaken_ = false;
        } else if (!folderTaken_) {
            folderTaken_ = true;
            RefreshFolderBannerText();
        }
    }
}

void PexiloGameManager::RefreshFolderBannerText() {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (world == nullptr || !folderBanner_.IsShown(*world) || translationManager == nullptr ||
        !translationManager->IsTranslationInitialized()) {
        return;
    }
    const bool cover = folderBanner_.ShownStyle() == PexiloFolderBanner::Style::Cover;
    const char* element = cover ? (folderAsked_ ? TEXT_FOLDER_WAITING : TEXT_FOLDER_IN_OTHER_TAB)
                          : folderTaken_ ? TEXT_FOLDER_TAKEN
                                         : TEXT_FOLDER_HELD_ELSEWHERE;
    try {
        const std::string button = cover && !folderAsked_
                                       ? translationManager->GetTranslatedElement(TEXT_PLAY_HERE)
                                       : std::string();
        folderBanner_.SetText(*world, translationManager->GetTranslatedElement(element), button);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Banner ") + element + " has no text: " + e.what());
    }
}

void PexiloGameManager::ShowAppLanguage() {
    Engine::Platform* platform = CurrentWorld().services.platform;
    if (platform == nullptr || !translationManager->IsTranslationInitialized()) {
        return;  // nothing loaded: the page keeps the name it has
    }
    try {
        const std::string name = translationManager->GetTranslatedElement(TEXT_APP_NAME);
        const std::string description =
            translationManager->GetTranslatedElement(TEXT_APP_DESCRIPTION);
        platform->ShowAppLanguage(
            PexiloLanguageTypeMethods::Bcp47Tag(translationManager->GetLoadedLanguage()), name,
            description);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("The app's name has no text: ") + e.what());
    }
}

void PexiloGameManager::SetThemeChoice(Engine::ThemeChoice choice) {
    prefsManager->SetThemeChoice(choice);
    CurrentWorld().SetThemeChoice(choice);
}

void PexiloGameManager::InitializeOnScreenStart() {
    UpdateFolderState(true);
    PexiloUtil::ReadCanvasWidthHeight();
    if (!isInitialScreen) {
        return;
    }
    isInitialScreen = false;
    PexiloLanguageType language = prefsManager->GetSelectedLanguage();
    if (const auto forced = PexiloDebugOptions::GetDebugForceLanguage()) {
        language = *forced;
    }
    SwitchLanguage(language, false);
    if (!translationManager->IsTranslationInitialized()) {
        // The language's faces are on their way: English until they are there.
        translationManager->SetLanguageAndLoad(PexiloLanguageType::EN);
        ShowAppLanguage();
    }
    analyticsManager->SendEventDeviceLanguage(language);
    if (prefsManager->IsFirstExecution()) {
        InitializeFirstExecution();
    }
    prefsManager->IncrementNumberOfExecutions();
    ShowPendingNotices();
    RefreshFolderBannerText();
}

void PexiloGameManager::SwitchLanguage(PexiloLanguageType language, bool chosen) {
    const std::uint64_t request = ++languageSwitches_;
    // An answer given at once lets a faulty language file fail the caller, as loading it
    // would; a later one comes from the main loop, which only logs it.
    auto answeredAtOnce = std::make_shared<bool>(true);
    const auto answer = [language, chosen, request, answeredAtOnce](bool ready) {
        PexiloGameManager* game = INSTANCE;
        if (game == nullptr || request != languageSwitches_) {
            return;  // the game ended, or a later switch replaced this one
        }
        game->pendingLanguage_.reset();
        if (ready) {
            try {
                game->ApplyLanguage(language, chosen);
            } catch (const std::exception& e) {
                if (*answeredAtOnce) {
                    throw;
                }
                game->ReportError("LANGUAGE_LOAD", e);
            }
            return;
        }
        Engine::LogWarning("The faces of " +
                           std::string(PexiloLanguageTypeMethods::GetStringOfType(language)) +
                           " could not be fetched");
        try {
            game->ShowToast(PexiloTranslationManager::FillPlaceholder(
                game->translationManager->GetTranslatedElement(TEXT_LANGUAGE_NEEDS_NETWORK),
                "language", PexiloLanguageTypeMethods::NativeName(language)));
        } catch (const std::exception& e) {
            Engine::LogError(std::string("Language notice: ") + e.what());
        }
    };
    const std::vector<std::string> files = PexiloLanguageFaces::FilesOf(language);
    Engine::Platform* platform = CurrentWorld().services.platform;
    if (files.empty() || platform == nullptr) {
        answer(true);
        return;
    }
    pendingLanguage_ = language;
    platform->FetchAssets(files, answer);
    *answeredAtOnce = false;
}

void PexiloGameManager::ApplyLanguage(PexiloLanguageType language, bool chosen) {
    if (translationManager->IsTranslationInitialized() &&
        !translationManager->HasLanguageFile(language)) {
        // A build without the language's texts keeps speaking the one it speaks.
        Engine::LogError("Translation file missing: lang_" +
                         std::string(PexiloLanguageTypeMethods::GetStringOfType(language)));
        return;
    }
    Engine::FontFaces::Shared().SetSubstitutes(PexiloLanguageFaces::SubstitutesOf(language));
    translationManager->SetLanguageAndLoad(language);
    ShowAppLanguage();
    // A notice on show says it again in the new language, for the rest of its time.
    if (noticeOnToast_ && currentShowingToastText) {
        try {
            currentShowingToastText = translationManager->GetTranslatedElement(*noticeOnToast_);
            OnToastChanged.Raise();
        } catch (const std::exception& e) {
            Engine::LogError("Notice " + *noticeOnToast_ + " has no text: " + e.what());
        }
    }
    if (chosen) {
        prefsManager->SetSelectedLanguage(PexiloLanguageTypeMethods::GetStringOfType(language));
    }
}

void PexiloGameManager::InitializeFirstExecution() {
    prefsManager->ResetFirstExecution();
}

void PexiloGameManager::InitializePersistentRootIfNeeded() {
    Engine::World& world = CurrentWorld();
    if (objPersistentRoot != 0 && world.IsAlive(objPersistentRoot)) {
        return;
    }
    auto root = std::make_unique<Engine::UiObject>("PexiloPersistentRoot");
    root->dontDestroyOnLoad = true;
    root->SetSizeDelta({0, 0});
    root->AddComponent<PexiloSoundManager>()->UsePrefs(prefsManager.get());
    objPersistentRoot = root->Id();
    world.AddRoot(std::move(root));
}

void PexiloGameManager::UpdateFrame() {
    UpdateToastState();
    if (backupFlow != nullptr) {
        backupFlow->Update();
    }
}

void PexiloGameManager::ShowToast(const std::string& toastString) {
#if PEXILO_DEV_BUILD
    Engine::LogDebug("Toast: " + toastString);
#endif
    noticeOnToast_.reset();
    currentShowingToastText = toastString;
    currentShowingToastEndTime = Engine::Time::realtimeSinceStartup() + TOAST_BASE_SECS +
                                 static_cast<float>(Utf16Length(toastString)) / TOAST_CHARS_PER_SEC;
    OnToastChanged.Raise();
}

void PexiloGameManager::ShowNotice(const std::string& elementName) {
    const auto seen = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), elementName) != names.end();
    };
    if (seen(shownNotices_) || seen(pendingNotices_)) {
        return;
    }
    if (translationManager == nullptr || !translationManager->IsTranslationInitialized()) {
        pendingNotices_.push_back(elementName);
        return;
    }
    shownNotices_.push_back(elementName);
    std::string text;
    try {
        text = translationManager->GetTranslatedElement(elementName);
    } catch (const std::exception& e) {
        Engine::LogError("Notice " + elementName + " has no text: " + e.what());
        return;
    }
    ShowToast(text);
    noticeOnToast_ = elementName;
}

void PexiloGameManager::ClearNotice(const std::string& elementName) {
    if (noticeOnToast_ == elementName && currentShowingToastText.has_value()) {
        ResetCurrentToast();
    }
}

void PexiloGameManager::ForgetNotice(const std::string& elementName) {
    std::erase(shownNotices_, elementName);
}

void PexiloGameManager::ShowBoardNotice(const std::string& elementName,
                                        PexiloDifficultyType diffType, int boardNum) {
    if (translationManager == nullptr || !translationManager->IsTranslationInitialized()) {
        pendingBoardNotices_.push_back({elementName, diffType, boardNum});
        return;
    }
    std::string text;
    try {
        text = PexiloTranslationManager::FillPlaceholder(
            translationManager->GetTranslatedElement(elementName), "board",
            translationManager->GetMatchBoardDiffAndNumShort(diffType, boardNum));
    } catch (const std::exception& e) {
        Engine::LogError("Notice " + elementName + " has no text: " + e.what());
        return;
    }
    ShowToast(text);
}

void PexiloGameManager::ShowPendingNotices() {
    std::vector<std::string> pending;
    pending.swap(pendingNotices_);
    for (const std::string& name : pending) {
        ShowNotice(name);
    }
    std::vector<BoardNotice> pendingBoards;
    pendingBoards.swap(pendingBoardNotices_);
    for (const BoardNotice& notice : pendingBoards) {
        ShowBoardNotice(notice.elementName, notice.diffType, notice.boardNum);
    }
}

void PexiloGameManager::UpdateToastState() {
    if (currentShowingToastText.has_value() &&
        currentShowingToastEndTime < Engine::Time::realtimeSinceStartup()) {
        ResetCurrentToast();
    }
}

void PexiloGameManager::ResetCurrentToast() {
    noticeOnToast_.reset();
    currentShowingToastText.reset();
    currentShowingToastEndTime = -999.0f;
    OnToastChanged.Raise();
}

void PexiloGameManager::ReportError(const std::string& errorCode) {
    ReportError(errorCode, nullptr, std::nullopt);
}

void PexiloGameManager::ReportError(const std::string& errorCode, const std::exception& e) {
    ReportError(errorCode, &e, std::nullopt);
}

void PexiloGameManager::ReportError(const std::string& errorCode, const std::string& extraInfo) {
    ReportError(errorCode, nullptr, extraInfo);
}

void PexiloGameManager::ReportError(const std::string& errorCode, const std::exception* e,
                                    const std::optional<std::string>& extraInfo) {
    if (e != nullptr) {
        Engine::LogError(std::string("Exception: ") + e->what());
    }
    Engine::LogError("ReportError: " + errorCode + " / " + extraInfo.value_or(""));
    std::optional<std::string> info = extraInfo;
    if (e != nullptr && !info.has_value()) {
        info = e->what();
    }
    if (info.has_value() && info->size() > EXTRA_INFO_MAX) {
        info = info->substr(0, EXTRA_INFO_CUT);
    }
    if (analyticsManager != nullptr) {
        analyticsManager->SendErrorCode("ERROR__" + errorCode, info);
    }
}

void PexiloGameManager::StartOrContinueSelectedMatch() {
    currentMatch = saveManager->StartOrContinueSelectedMatch(selectedDiff, selectedBoardNum);
    if (currentMatch != nullptr && !PexiloUtil::IsTutorialMatch(selectedDiff, selectedBoardNum)) {
        prefsManager->SetLastOpenedBoard(selectedDiff, selectedBoardNum);
    }
}

std::optional<PexiloPrefsManager::BoardId> PexiloGameManager::GetContinueBoard() const {
    const std::optional<PexiloPrefsManager::BoardId> last = prefsManager->GetLastOpenedBoard();
    if (!last || PexiloUtil::IsTutorialMatch(last->diffType, last->boardNum) ||
        saveManager->GetStaticBoardData(last->diffType, last->boardNum) == nullptr) {
        return std::nullopt;
    }
    if (saveManager->GetSaveOngoingData(last->diffType, last->boardNum) != nullptr) {
        return last;
    }
    const FinishedSaveRef finished =
        saveManager->GetSaveFinishedData(last->diffType, last->boardNum);
    if (finished != nullptr && finished->bestTimeSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
        return std::nullopt;  // solved, and not played again since
    }
    return last;
}

PexiloDifficultyStats PexiloGameManager::GetDifficultyStats(PexiloDifficultyType diffType) const {
    return PexiloSolveStats::ForDifficulty(diffType, saveManager->GetCountOfBoardsByDiff(diffType),
                                           saveManager->SavedSolves(), saveManager->SavedFinished(),
                                           prefsManager->TodayLocal());
}

bool PexiloGameManager::IsPendingRateTheGame() {
    if (PexiloDebugOptions::IsDebugForceShowRating()) {
        return true;
    }
    if (prefsManager->HasFinishedRateTheGame()) {
        return false;
    }
    if (prefsManager->GetNumMatchesFinished() < PexiloUtil::MATCHES_NEEDED_TO_RATE) {
#if PEXILO_DEV_BUILD
        Engine::LogDebug("IsPendingRateTheGame false: MATCHES_NEEDED_TO_RATE");
#endif
        return false;
    }
    if (prefsManager->GetNumTimesAskedForRate() < 1 ||
        prefsManager->GetDaysSinceLastRateTheGame() >= PexiloUtil::DAYS_BETWEEN_RATES) {
#if PEXILO_DEV_BUILD
        Engine::LogDebug("IsPendingRateTheGame true, will ask to rate");
#endif
        return true;
    }
#if PEXILO_DEV_BUILD
    Engine::LogDebug("IsPendingRateTheGame false: DAYS_BETWEEN_RATES");
#endif
    return false;
}

void PexiloGameManager::ExecuteRateTheGame() {
    prefsManager->SetHasRateFinished();
    const std::string url = std::string("market://details?id=") + APPLICATION_PACKAGE_ID;
    if (Engine::Platform* platform = CurrentWorld().services.platform) {
        if (!platform->OpenUrl(url)) {
            Engine::LogWarning("Could not open " + url);
        }
    }
}

std::string PexiloGameManager::GetDeviceLanguageString() {
    std::vector<PexiloLanguageMatch::Locale> preferred;
    for (Engine::Locale& locale : Engine::PreferredLocales()) {
        preferred.push_back({std::move(locale.language), std::move(locale.country)});
    }
    return std::string(
        PexiloLanguageTypeMethods::GetStringOfType(PexiloLanguageMatch::Pick(preferred)));
}
