#include "Screens/PexiloSelBoardPanels.h"

#include <exception>

#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloUtil.h"

namespace {

std::string DaysText(int days, const PexiloTranslationManager* texts) {
    const std::string number = std::to_string(days);
    if (texts == nullptr) {
        return number;
    }
    try {
        return texts->GetCountedElement(PexiloSelBoardStatsPanel::TEXT_DAYS, days);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Statistics days: ") + e.what());
        return number;
    }
}

std::string TimeText(const std::optional<int>& seconds) {
    return seconds ? PexiloUtil::FormatHoursMinutesSecondsString(*seconds)
                   : std::string(PexiloSelBoardStatsPanel::NO_TIME);
}

}  // namespace

void PexiloSelBoardStatsPanel::Describe(Engine::ClassTable<PexiloSelBoardStatsPanel>& table) {
    using P = PexiloSelBoardStatsPanel;
    table.Link("linkDifficultyText", &P::linkDifficultyText);
    table.Link("linkSolvedText", &P::linkSolvedText);
    table.Link("linkBestText", &P::linkBestText);
    table.Link("linkMedianText", &P::linkMedianText);
    table.Link("linkCurrentStreakText", &P::linkCurrentStreakText);
    table.Link("linkLongestStreakText", &P::linkLongestStreakText);
    table.Link("linkNoHintsText", &P::linkNoHintsText);
}

void PexiloSelBoardStatsPanel::Fill(const std::string& difficultyName,
                                    const PexiloDifficultyStats& stats,
                                    const PexiloTranslationManager* texts) {
    linkDifficultyText->text = difficultyName;
    linkSolvedText->text =
        std::to_string(stats.solvedBoards) + " / " + std::to_string(stats.boardCount);
    linkBestText->text = TimeText(stats.bestSecs);
    linkMedianText->text = TimeText(stats.medianSecs);
    linkCurrentStreakText->text = DaysText(stats.streaks.current, texts);
    linkLongestStreakText->text = DaysText(stats.streaks.longest, texts);
    linkNoHintsText->text = std::to_string(stats.solvedWithoutNextSteps);
}

// ---- go to a board ----

void PexiloSelBoardGoToPanel::Describe(Engine::ClassTable<PexiloSelBoardGoToPanel>& table) {
    using P = PexiloSelBoardGoToPanel;
    table.Link("linkEntryText", &P::linkEntryText);
    table.Link("linkEntryPlaceholder", &P::linkEntryPlaceholder);
    table.Link("linkButtonGo", &P::linkButtonGo);
    table.Handler("HandleClickGoToDigit", &P::HandleClickGoToDigit);
    table.Handler("HandleClickGoToErase", &P::HandleClickGoToErase);
    table.Handler("HandleClickGoToConfirm", &P::HandleClickGoToConfirm);
    table.Handler("HandleClickGoToFirstPage", &P::HandleClickGoToFirstPage);
    table.Handler("HandleClickGoToLastPage", &P::HandleClickGoToLastPage);
    table.Handler("HandleClickGoToClose", &P::HandleClickGoToClose);
}

void PexiloSelBoardGoToPanel::Open(int boardCount) {
    boardCount_ = boardCount;
    entry_.clear();
    linkEntryPlaceholder->text = "1 \xE2\x80\x93 " + std::to_string(boardCount);
    Refresh();
}

void PexiloSelBoardGoToPanel::Refresh() {
    linkEntryText->text = entry_;
    linkEntryText->gameObject().SetActive(!entry_.empty());
    linkEntryPlaceholder->gameObject().SetActive(entry_.empty());
    const bool canGo = !entry_.empty();
    if (auto* button = linkButtonGo->GetComponent<Engine::Button>()) {
        button->interactable = canGo;
    }
    if (auto* image = linkButtonGo->GetComponent<Engine::Image>()) {
        image->color.a = canGo ? 1.0f : FADED_ALPHA;
    }
}

bool PexiloSelBoardGoToPanel::HandleKey(const Engine::KeyPress& press) {
    const std::string& key = press.name;
    if (press.ctrl) {
        return false;
    }
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        HandleClickGoToDigit(key[0] - '0');
    } else if (key == "backspace" || key == "delete") {
        HandleClickGoToErase();
    } else if (key == "return") {
        HandleClickGoToConfirm();
    } else if (key == "home") {
        HandleClickGoToFirstPage();
    } else if (key == "end") {
        HandleClickGoToLastPage();
    } else {
        return false;
    }
    return true;
}

void PexiloSelBoardGoToPanel::HandleClickGoToDigit(int digit) {
    if (digit < 0 || digit > 9 || (entry_.empty() && digit == 0)) {
        return;  // board numbers start at 1
    }
    const std::string longer = entry_ + static_cast<char>('0' + digit);
    if (longer.size() > std::to_string(boardCount_).size() || std::stoi(longer) > boardCount_) {
        return;
    }
    entry_ = longer;
    Refresh();
}

void PexiloSelBoardGoToPanel::HandleClickGoToErase() {
    if (!entry_.empty()) {
        entry_.pop_back();
        Refresh();
    }
}

void PexiloSelBoardGoToPanel::HandleClickGoToConfirm() {
    if (entry_.empty() || !requests.goToBoard) {
        return;
    }
    requests.goToBoard(std::stoi(entry_));
}

void PexiloSelBoardGoToPanel::HandleClickGoToFirstPage() {
    if (requests.goToPage) {
        requests.goToPage(1);
    }
}

void PexiloSelBoardGoToPanel::HandleClickGoToLastPage() {
    if (requests.goToPage && requests.pageCount) {
        requests.goToPage(requests.pageCount());
    }
}

void PexiloSelBoardGoToPanel::HandleClickGoToClose() {
    if (requests.close) {
        requests.close();
    }
}
