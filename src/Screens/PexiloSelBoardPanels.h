#pragma once

#include <functional>
#include <string>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Input.h"
#include "Model/PexiloSolveStats.h"

class PexiloTranslationManager;

// The statistics panel of board selection: one difficulty's solved boards, best and median
// solving time, daily streaks and boards solved without hints, written into the texts the design
// links.
class PexiloSelBoardStatsPanel : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloSelBoardStatsPanel";
    // Counted: "TextStatsDays.one", "TextStatsDays.other", ...
    static constexpr const char* TEXT_DAYS = "TextStatsDays";
    // Shown for a time there is none of yet.
    static constexpr const char* NO_TIME = "\xE2\x80\x93";

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloSelBoardStatsPanel>& table);

    // Fills the texts; "{n} day" and "{n} days" come from the translation, or the number
    // alone when it lacks them.
    void Fill(const std::string& difficultyName, const PexiloDifficultyStats& stats,
              const PexiloTranslationManager* texts);

    Engine::Text* linkDifficultyText = nullptr;
    Engine::Text* linkSolvedText = nullptr;
    Engine::Text* linkBestText = nullptr;
    Engine::Text* linkMedianText = nullptr;
    Engine::Text* linkCurrentStreakText = nullptr;
    Engine::Text* linkLongestStreakText = nullptr;
    Engine::Text* linkNoHintsText = nullptr;
};

// The go-to panel of board selection: a board number typed on its keypad (or the keyboard's
// digits) opens the page of that board; two buttons open the first and the last page. The
// number never goes past the difficulty's boards: a digit that would is not taken.
class PexiloSelBoardGoToPanel : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloSelBoardGoToPanel";
    static constexpr float FADED_ALPHA = 0.35f;

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloSelBoardGoToPanel>& table);

    // Starts an empty entry for boards 1 to boardCount.
    void Open(int boardCount);
    // A key pressed while the panel is shown: a digit, Backspace or Delete, Return (go),
    // Home and End (first and last page). False for any other key.
    bool HandleKey(const Engine::KeyPress& press);
    const std::string& Entry() const { return entry_; }

    void HandleClickGoToDigit(int digit);
    void HandleClickGoToErase();
    void HandleClickGoToConfirm();
    void HandleClickGoToFirstPage();
    void HandleClickGoToLastPage();
    void HandleClickGoToClose();

    Engine::Text* linkEntryText = nullptr;
    // Shown instead of the entry while it is empty: the range of board numbers.
    Engine::Text* linkEntryPlaceholder = nullptr;
    Engine::UiObject* linkButtonGo = nullptr;
    // What the panel asks of the screen that shows it; that screen sets them.
    struct Requests {
        std::function<void(int)> goToBoard;
        std::function<void(int)> goToPage;
        std::function<int()> pageCount;
        std::function<void()> close;
    };
    Requests requests;

private:
    void Refresh();

    int boardCount_ = 0;
    std::string entry_;
};
