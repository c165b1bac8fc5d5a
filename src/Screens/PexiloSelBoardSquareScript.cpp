#include "Screens/PexiloSelBoardSquareScript.h"

#include <nlohmann/json.hpp>
#include <string>

#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloException.h"
#include "Model/PexiloUtil.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "Widgets/PexiloButtonSound.h"

void PexiloSelBoardSquareScript::Describe(Engine::ClassTable<PexiloSelBoardSquareScript>& table) {
    table.Link("linkBoardNumText", &PexiloSelBoardSquareScript::linkBoardNumText);
    table.Link("linkUnsolved", &PexiloSelBoardSquareScript::linkUnsolved);
    table.Link("linkBestScoreText", &PexiloSelBoardSquareScript::linkBestScoreText);
    table.Link("linkSolvedStar", &PexiloSelBoardSquareScript::linkSolvedStar);
    table.OptionalLink("linkKeyFocus", &PexiloSelBoardSquareScript::linkKeyFocus);
    table.Handler("HandleClickedBoard", &PexiloSelBoardSquareScript::HandleClickedBoard);
}

PexiloSelBoardSquareState PexiloSelBoardSquareScript::GetBoardState(int bestScoreSecs,
                                                                    int currentSaveSecs) {
    const bool hasBest = bestScoreSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS;
    const bool isPlaying = currentSaveSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS;
    if (hasBest) {
        return isPlaying ? PexiloSelBoardSquareState::UNSOLVED_HAS_BEST_SCORE
                         : PexiloSelBoardSquareState::NOT_PLAYING_HAS_BEST_SCORE;
    }
    return isPlaying ? PexiloSelBoardSquareState::UNSOLVED_NO_BEST_SCORE
                     : PexiloSelBoardSquareState::NOT_PLAYING_NO_BEST_SCORE;
}

void PexiloSelBoardSquareScript::RefreshBoardToast(
    PexiloSelBoardScreenScript* selBoardScreenScriptParam, const StaticBoardRef& staticBoardRaw,
    const OngoingSaveRef& ongoingSaveRaw, const FinishedSaveRef& finishedSaveRaw) {
    gameManager = PexiloGameStart::TryGetGameManager();
    linkSelBoardScreenScript = selBoardScreenScriptParam;
    boardDataStaticRaw = staticBoardRaw;
    boardDataOngoingRaw = ongoingSaveRaw;
    boardDataFinishedRaw = finishedSaveRaw;

    const int best = finishedSaveRaw != nullptr ? finishedSaveRaw->bestTimeSecs : 0;
    const int current = ongoingSaveRaw != nullptr ? ongoingSaveRaw->currentMatchTime : 0;
    boardToastState = GetBoardState(best, current);

    linkBestScoreText->text = PexiloUtil::FormatHoursMinutesSecondsString(best);
    linkBoardNumText->text =
        staticBoardRaw != nullptr ? std::to_string(staticBoardRaw->boardNum) : std::string();
    if (auto* unsolvedText = linkUnsolved->GetComponent<Engine::Text>();
        unsolvedText != nullptr && gameManager != nullptr) {
        try {
            unsolvedText->text = gameManager->translationManager->GetSelBoardUnsolved();
        } catch (const PexiloException& e) {
            // Faulty translation data: the marker keeps its design text, the tile still works.
            Engine::LogError(std::string("Board tile marker: ") + e.what());
        }
    }

    bool showUnsolved = false;
    bool showStar = false;
    bool showBest = false;
    switch (boardToastState) {
        case PexiloSelBoardSquareState::NOT_PLAYING_NO_BEST_SCORE:
            break;
        case PexiloSelBoardSquareState::UNSOLVED_HAS_BEST_SCORE:
            showUnsolved = true;
            showStar = true;
            break;
        case PexiloSelBoardSquareState::UNSOLVED_NO_BEST_SCORE:
            showUnsolved = true;
            break;
        case PexiloSelBoardSquareState::NOT_PLAYING_HAS_BEST_SCORE:
            showStar = true;
            showBest = true;
            break;
    }
    linkUnsolved->SetActive(showUnsolved);
    linkSolvedStar->SetActive(showStar);
    linkBestScoreText->gameObject().SetActive(showBest);
}

void PexiloSelBoardSquareScript::HandleClickedBoard() {
    if (gameManager == nullptr || linkSelBoardScreenScript == nullptr ||
        boardDataStaticRaw == nullptr || linkSelBoardScreenScript->IsBusyWithStar()) {
        return;
    }
    PlayButtonSound();
    gameManager->selectedBoardNum = boardDataStaticRaw->boardNum;
    gameManager->StartOrContinueSelectedMatch();
    Engine::World::Current().LoadScene("SceneMatch");
}

void PexiloSelBoardSquareScript::Dump(nlohmann::json& out) const {
    out["boardNum"] = boardDataStaticRaw != nullptr ? boardDataStaticRaw->boardNum : -1;
    out["state"] = std::string(PexiloSelBoardSquareStateMethods::GetStringOfType(boardToastState));
}
