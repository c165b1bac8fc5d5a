#pragma once

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Managers/PexiloSaveManager.h"
#include "Screens/PexiloSelBoardSquareState.h"

class PexiloGameManager;
class PexiloSelBoardScreenScript;

// One board tile of the board selection screen: the board number, the marker of an
// unfinished match, the solved star and the best time. Tiles are made once per screen start
// and refreshed in place for every page.
class PexiloSelBoardSquareScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloSelBoardSquareScript";

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloSelBoardSquareScript>& table);

    // Shows the board with its records (either may be none) and decides the tile's state.
    void RefreshBoardToast(PexiloSelBoardScreenScript* selBoardScreenScriptParam,
                           const StaticBoardRef& staticBoardRaw,
                           const OngoingSaveRef& ongoingSaveRaw,
                           const FinishedSaveRef& finishedSaveRaw);
    // Times under MIN_VALID_BEST_TIME_SECS count as none.
    static PexiloSelBoardSquareState GetBoardState(int bestScoreSecs, int currentSaveSecs);
    void HandleClickedBoard();

    // The board number (-1 before the first refresh) and the state, for UI dumps.
    void Dump(nlohmann::json& out) const override;

    Engine::Text* linkBoardNumText = nullptr;
    Engine::UiObject* linkUnsolved = nullptr;
    Engine::Text* linkBestScoreText = nullptr;
    Engine::UiObject* linkSolvedStar = nullptr;
    // The ring shown while the keyboard's focus is on this tile.
    Engine::UiObject* linkKeyFocus = nullptr;
    PexiloSelBoardSquareState boardToastState =
        PexiloSelBoardSquareState::NOT_PLAYING_NO_BEST_SCORE;
    PexiloSelBoardScreenScript* linkSelBoardScreenScript = nullptr;
    StaticBoardRef boardDataStaticRaw;
    OngoingSaveRef boardDataOngoingRaw;
    FinishedSaveRef boardDataFinishedRaw;
    PexiloGameManager* gameManager = nullptr;
};
