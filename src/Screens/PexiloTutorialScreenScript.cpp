#include "Screens/PexiloTutorialScreenScript.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloSoundManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "Session/PexiloMatchSession.h"
#include "Widgets/PexiloButtonSound.h"

namespace {

using Type = PexiloAnimInstructionType;
using Instruction = PexiloTutorialAnimInstruction;

constexpr const char* SCENE_MAIN_MENU = "SceneMainMenu";
constexpr float STEP_DELAY_SECS = 0.2f;
constexpr float CLEAR_DELAY_SECS = 1.7f;
// The typed number that shows as 0.
constexpr int IMPOSSIBLE_ZERO = 100;

struct Cell {
    int line;
    int col;
    int number;
};

// The digits the pages teach, in the order they are taught; later pages start with a
// prefix of them in place.
constexpr Cell TAUGHT_DIGITS[] = {
    {3, 4, 3}, {3, 5, 1}, {4, 5, 2}, {4, 4, 9}, {4, 3, 1}, {5, 3, 2}, {5, 2, 3},
    {4, 2, 4}, {1, 2, 1}, {1, 3, 3}, {2, 1, 9}, {3, 1, 8}, {3, 2, 5},
};

// How many of TAUGHT_DIGITS each page starts with.
constexpr int PREFIX_LENGTHS[PexiloTutorialScreenScript::PAGE_COUNT] = {0, 0, 4, 6, 7, 8, 10, 13};

std::vector<Instruction> PrefixOfPage(int pageIndex) {
    std::vector<Instruction> list;
    for (int k = 0; k < PREFIX_LENGTHS[pageIndex]; ++k) {
        const Cell& c = TAUGHT_DIGITS[k];
        list.emplace_back(c.line, c.col, c.number, 0.0f, Type::PRE_FILL);
    }
    return list;
}

}  // namespace

void PexiloTutorialScreenScript::Describe(Engine::ClassTable<PexiloTutorialScreenScript>& table) {
    using T = PexiloTutorialScreenScript;
    table.Link("linkTutorialText", &T::linkTutorialText);
    table.Link("linkButtonPagePrev", &T::linkButtonPagePrev);
    table.Field("linkSpriteBkgBlocked", &T::linkSpriteBkgBlocked);
    table.Field("linkSpriteBkgPlayEmpty", &T::linkSpriteBkgPlayEmpty);
    table.Field("linkSpriteBkgSumSquare", &T::linkSpriteBkgSumSquare);
    table.Link("linkTemplateNewSquareBkg", &T::linkTemplateNewSquareBkg);
    table.Link("linkTemplateSumSquareFg", &T::linkTemplateSumSquareFg);
    table.Link("linkTemplatePlaySquareFg", &T::linkTemplatePlaySquareFg);
    table.Link("linkGridContainerBkg", &T::linkGridContainerBkg);
    table.Link("linkGridContainerFg", &T::linkGridContainerFg);
    table.Handler("HandleClickNext", &T::HandleClickNext);
    table.Handler("HandleClickPrev", &T::HandleClickPrev);
    table.Handler("HandleClickReturnToMainMenu", &T::HandleClickReturnToMainMenu);
}

// ---- start and frame ----

void PexiloTutorialScreenScript::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (gameManager == nullptr) {
        return;  // inactive: the start error screen takes over
    }
    gameManager->InitializeOnScreenStart();
    gameManager->selectedBoardNum = -1;
    gameManager->currentMatch.reset();
    if (PexiloSoundManager::INSTANCE == nullptr) {
        // The run did not start on the main menu, which owns the sound player.
        Engine::World::Current().LoadScene(SCENE_MAIN_MENU);
        return;
    }
    isActive = true;
    boardView.Setup({.templateSquareBkg = linkTemplateNewSquareBkg,
                     .templateSumSquareFg = linkTemplateSumSquareFg,
                     .templatePlaySquareFg = linkTemplatePlaySquareFg,
                     .gridBkg = linkGridContainerBkg,
                     .gridFg = linkGridContainerFg,
                     .spriteBkgBlocked = linkSpriteBkgBlocked,
                     .spriteBkgSumSquare = linkSpriteBkgSumSquare,
                     .spriteBkgPlay = linkSpriteBkgPlayEmpty},
                    {.cellSize = SQUARE_SIZE,
                     .areaCells = 0,
                     .hiddenClueLine = HIDDEN_CLUE_LINE,
                     .hiddenClueCol = HIDDEN_CLUE_COL,
                     .owner = "Tutorial screen"});
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SCREEN_TUTORIAL);
    PopulateSquares();
    RefreshCurrentPage();
}

void PexiloTutorialScreenScript::Update() {
    if (!isActive) {
        return;
    }
    UpdateCheckBackKey();
    // A resting example plays again when the player acts (a page button restarts it anyway).
    const Engine::Input& input = Engine::World::Current().input();
    if (exampleResting_ && (!input.Touches().empty() || !input.KeyPresses().empty())) {
        RefreshCurrentPage();
    }
}

void PexiloTutorialScreenScript::UpdateCheckBackKey() {
    if (Engine::World::Current().input().BackKeyDown()) {
        ExitTutorialScreen();
    }
}

// ---- board ----

PexiloTutorialScreenScript::PexiloTutorialScreenScript() = default;
PexiloTutorialScreenScript::~PexiloTutorialScreenScript() = default;

void PexiloTutorialScreenScript::PopulateSquares() {
    session_.reset();
    gameManager->currentMatch = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(TUTORIAL_BOARD_LINE, true), 0);
    session_ = std::make_unique<PexiloMatchSession>(*gameManager->currentMatch, nullptr,
                                                    PexiloSessionPolicy::ForTutorial(), 0.0f);
    boardView.Build(*gameManager->currentMatch, this);
}

void PexiloTutorialScreenScript::WriteDigit(int line, int col, int digit) {
    if (session_ != nullptr) {
        session_->Apply(digit > 0 ? PexiloMove::Pen(line, col, digit)
                                  : PexiloMove::Erase(line, col));
    }
}

// ---- pages ----

void PexiloTutorialScreenScript::InitializeInstructionSteps() {
    areInstructionStepsBuilt = true;
    auto page = [](int pageIndex, std::initializer_list<Instruction> own) {
        std::vector<Instruction> list = PrefixOfPage(pageIndex);
        list.insert(list.end(), own.begin(), own.end());
        return PexiloTutorialStepAnimBlock(std::move(list));
    };
    constexpr float D = STEP_DELAY_SECS;
    constexpr float C = CLEAR_DELAY_SECS;
    stepAnimBlocks[0] = PexiloTutorialStepAnimBlock();
    // Across 3 + 1, down 3 + 9 and 1 + 2; then 1 + 3 across, which would need 0 and 11 below.
    stepAnimBlocks[1] = page(1, {
                                    {3, 4, 3, D, Type::VALID},
                                    {3, 5, 1, D, Type::VALID},
                                    {4, 5, 2, D, Type::VALID},
                                    {4, 4, 9, D, Type::VALID},
                                    {3, 4, 0, C, Type::PRE_FILL},
                                    {3, 5, 0, 0, Type::PRE_FILL},
                                    {4, 5, 0, 0, Type::PRE_FILL},
                                    {4, 4, 0, 0, Type::PRE_FILL},
                                    {3, 4, 1, D, Type::VALID},
                                    {3, 5, 3, D, Type::VALID},
                                    {4, 5, IMPOSSIBLE_ZERO, D, Type::INVALID},
                                    {4, 4, 11, D, Type::INVALID},
                                    {3, 4, 0, C, Type::PRE_FILL},
                                    {3, 5, 0, 0, Type::PRE_FILL},
                                    {4, 5, 0, 0, Type::PRE_FILL},
                                    {4, 4, 0, 0, Type::PRE_FILL},
                                });
    // Down 3 below the clue: 1 + 2; a 2 on top would repeat the row's 2.
    stepAnimBlocks[2] = page(2, {
                                    {4, 3, 1, D, Type::VALID},
                                    {5, 3, 2, D, Type::VALID},
                                    {4, 3, 0, C, Type::PRE_FILL},
                                    {5, 3, 0, 0, Type::PRE_FILL},
                                    {4, 5, 2, D, Type::BLINK_TEXT_RED},
                                    {4, 3, 2, 0, Type::INVALID},
                                    {5, 3, 1, D, Type::VALID},
                                    {4, 3, 0, C, Type::PRE_FILL},
                                    {4, 5, 2, 0, Type::PRE_FILL},
                                    {5, 3, 0, 0, Type::PRE_FILL},
                                });
    // The bottom row of 5 with its 2: 3.
    stepAnimBlocks[3] = page(3, {
                                    {5, 2, 3, D, Type::VALID},
                                    {5, 2, 0, C, Type::PRE_FILL},
                                });
    // The row of 16 with 1, 9 and 2: 4.
    stepAnimBlocks[4] = page(4, {
                                    {4, 2, 4, D, Type::VALID},
                                    {4, 2, 0, C, Type::PRE_FILL},
                                });
    // The top row of 4: 1 then 3; a 3 first would repeat the long column's 3.
    stepAnimBlocks[5] = page(5, {
                                    {1, 2, 1, D, Type::VALID},
                                    {1, 3, 3, D, Type::VALID},
                                    {1, 2, 0, C, Type::PRE_FILL},
                                    {1, 3, 0, 0, Type::PRE_FILL},
                                    {5, 2, 3, D, Type::BLINK_TEXT_RED},
                                    {1, 2, 3, 0, Type::INVALID},
                                    {1, 3, 1, D, Type::VALID},
                                    {1, 2, 0, C, Type::PRE_FILL},
                                    {5, 2, 3, 0, Type::PRE_FILL},
                                    {1, 3, 0, 0, Type::PRE_FILL},
                                });
    // The column of 17: 9 on top, 8 below, 5 beside; 9 below would need the long column's 4.
    stepAnimBlocks[6] = page(6, {
                                    {2, 1, 9, D, Type::VALID},
                                    {3, 1, 8, D, Type::VALID},
                                    {3, 2, 5, D, Type::VALID},
                                    {2, 1, 0, C, Type::PRE_FILL},
                                    {3, 1, 0, 0, Type::PRE_FILL},
                                    {3, 2, 0, 0, Type::PRE_FILL},
                                    {2, 1, 8, D, Type::VALID},
                                    {3, 1, 9, D, Type::VALID},
                                    {4, 2, 4, D, Type::BLINK_TEXT_RED},
                                    {3, 2, 4, 0, Type::INVALID},
                                    {2, 1, 0, C, Type::PRE_FILL},
                                    {4, 2, 4, 0, Type::PRE_FILL},
                                    {3, 1, 0, 0, Type::PRE_FILL},
                                    {3, 2, 0, 0, Type::PRE_FILL},
                                });
    // The last cell: 17 - 9 = 8.
    stepAnimBlocks[7] = page(7, {
                                    {2, 2, 8, D, Type::VALID},
                                    {2, 2, 0, C, Type::PRE_FILL},
                                });
}

void PexiloTutorialScreenScript::RefreshCurrentPage() {
    if (!areInstructionStepsBuilt) {
        InitializeInstructionSteps();
    }
    try {
        linkTutorialText->text = gameManager->translationManager->GetTutorialStepText(
            static_cast<int>(currentPageIndex) + 1);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Tutorial text: ") + e.what());
    }
    linkButtonPagePrev->SetActive(currentPageIndex > 0);
    // Every page, the first included, starts from its own prefix: going back to the first
    // page shows the empty board again.
    StopAnimationsOfPreviousStep();
    // The routine of the page left would end at its next wake-up anyway, but a quick
    // return to that page would let it carry on beside the new one.
    stepAnimation.Stop();
    stepAnimation = StartRoutine(StartStepAnimation());
}

void PexiloTutorialScreenScript::StopAnimationsOfPreviousStep() {
    if (session_ == nullptr) {
        return;
    }
    session_->Apply(PexiloMove::Restart());
    boardView.StopAnimationsAndRefresh();
    for (const Instruction& instruction :
         stepAnimBlocks[static_cast<std::size_t>(currentPageIndex)].animInstructions) {
        if (instruction.instructionType != Type::PRE_FILL || instruction.typedNumber <= 0) {
            break;
        }
        WriteDigit(instruction.refLine, instruction.refCol, instruction.typedNumber);
        const PexiloCellRef cell{static_cast<std::int16_t>(instruction.refLine),
                                 static_cast<std::int16_t>(instruction.refCol)};
        boardView.RefreshCells({&cell, 1});
    }
}

Engine::Routine PexiloTutorialScreenScript::StartStepAnimation() {
    const std::int32_t animStepIndex = currentPageIndex;
    const PexiloTutorialStepAnimBlock& currentAnim =
        stepAnimBlocks[static_cast<std::size_t>(animStepIndex)];
    if (currentAnim.animInstructions.empty()) {
        co_return;
    }
    const std::size_t count = currentAnim.animInstructions.size();
    exampleResting_ = false;
    ExecuteAnimationInstruction(currentAnim.animInstructions[0]);
    // The fullest board of a cycle, found in the first one; the last play stops on it.
    int fullest = ShownDigits();
    for (std::size_t currentInstructionIndex = 1;; ++currentInstructionIndex) {
        const Instruction& refInstruction =
            currentAnim.animInstructions[currentInstructionIndex % count];
        co_await Engine::WaitForSeconds{refInstruction.delayBefore};
        if (currentPageIndex != animStepIndex) {
            co_return;
        }
        ExecuteAnimationInstruction(refInstruction);
        const std::size_t play = currentInstructionIndex / count;
        if (play == 0) {
            fullest = std::max(fullest, ShownDigits());
        } else if (play + 1 >= static_cast<std::size_t>(PLAYS_BEFORE_REST) &&
                   ShownDigits() >= fullest) {
            exampleResting_ = true;
            co_return;
        }
    }
}

int PexiloTutorialScreenScript::ShownDigits() const {
    int shown = 0;
    const int size = boardView.BoardSize();
    for (int line = 0; line < size; ++line) {
        for (int col = 0; col < size; ++col) {
            const PexiloMatchPlaySquareScript* square = GetPlaySquare(line, col);
            if (square != nullptr && square->linkSquareText != nullptr &&
                square->linkSquareText->gameObject().ActiveSelf() &&
                !square->linkSquareText->text.empty()) {
                ++shown;
            }
        }
    }
    return shown;
}

void PexiloTutorialScreenScript::ExecuteAnimationInstruction(
    const PexiloTutorialAnimInstruction& refInstruction) {
    PexiloMatchPlaySquareScript* square =
        GetPlaySquare(refInstruction.refLine, refInstruction.refCol);
    if (session_ == nullptr || square == nullptr) {
        return;
    }
    const int typed = refInstruction.typedNumber;
    const bool isPenDigit = typed >= 0 && typed <= 9;
    // The match holds pen digits 0 to 9 only: an impossible entry (11, or 100 shown as 0)
    // leaves the cell empty in the match and is shown on the view alone.
    WriteDigit(refInstruction.refLine, refInstruction.refCol, isPenDigit ? typed : 0);
    square->RefreshSquareText();
    if (!isPenDigit) {
        square->linkSquareText->text = std::to_string(typed == IMPOSSIBLE_ZERO ? 0 : typed);
        square->linkSquareText->gameObject().SetActive(true);
        square->linkContainerPencil->SetActive(false);
    }
    // The text's colour first: a blink then sets the digit's colour for its own background.
    square->SetTextRedForTutorial(refInstruction.instructionType);
    square->BlinkSquareForTutorial(refInstruction.instructionType);
}

// ---- buttons and leaving ----

void PexiloTutorialScreenScript::HandleClickNext() {
    if (!isActive) {
        return;
    }
    PlayButtonSound();
    ++currentPageIndex;
    if (currentPageIndex <= MAX_VALID_PAGE_INDEX) {
        RefreshCurrentPage();
    } else {
        currentPageIndex = MAX_VALID_PAGE_INDEX;
        ExitTutorialScreen();
    }
}

void PexiloTutorialScreenScript::HandleClickPrev() {
    if (!isActive) {
        return;
    }
    PlayButtonSound();
    currentPageIndex = std::max<std::int32_t>(0, currentPageIndex - 1);
    RefreshCurrentPage();
}

void PexiloTutorialScreenScript::HandleClickReturnToMainMenu() {
    if (!isActive) {
        return;
    }
    PlayButtonSound();
    ExitTutorialScreen();
}

void PexiloTutorialScreenScript::ExitTutorialScreen() {
    // The tutorial match stays in the game manager; the main menu clears it when it starts.
    Engine::World::Current().LoadScene(SCENE_MAIN_MENU);
}
