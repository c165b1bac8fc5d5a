#include "BoardView/PexiloBoardView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "BoardView/PexiloMatchSumSquareScript.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "Model/PexiloUtil.h"
#include "UiKit/PexiloUtilUi.h"

namespace {

constexpr Engine::Color INVISIBLE = {1, 1, 1, 0};

std::string CellName(const char* prefix, int line, int col) {
    return prefix + std::to_string(line) + "_" + std::to_string(col);
}

// Truncation toward zero, kept inside the int range.
int TruncateToInt(float value) {
    if (std::isnan(value)) {
        return -1;
    }
    return static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
}

// A cell object named as scripts and tests find it, holding the view made from a template.
// Objects cannot be renamed, so the name sits on a holder the grid lays out; the template's
// object stretches over it.
Engine::UiObject& AddNamedCell(Engine::UiObject& grid, std::string name) {
    return *grid.AddChild(std::make_unique<Engine::UiObject>(std::move(name)));
}

void SetImageColor(Engine::UiObject& object, Engine::Color color) {
    if (auto* image = object.GetComponent<Engine::Image>()) {
        image->color = color;
    }
}

// The lower left corner of an object in canvas units, measured as the touch handling does.
Engine::Vec2 LowerLeftCanvasCorner(Engine::UiObject& object) {
    Engine::Vec2 corners[4];
    object.GetWorldCorners(corners);
    return Engine::World::Current().ScreenToCanvas(corners[0]);
}

// The names of the parts a build needs that the screen left out, joined by ", ".
std::string MissingParts(const PexiloBoardView::Parts& parts) {
    const std::pair<const char*, const void*> needed[] = {
        {"templateSquareBkg", parts.templateSquareBkg},
        {"templateSumSquareFg", parts.templateSumSquareFg},
        {"templatePlaySquareFg", parts.templatePlaySquareFg},
        {"gridBkg", parts.gridBkg},
        {"gridFg", parts.gridFg},
    };
    std::string missing;
    for (const auto& [name, part] : needed) {
        if (part == nullptr) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
        }
    }
    return missing;
}

}  // namespace

void PexiloBoardView::Setup(Parts parts, Rules rules) {
    parts_ = std::move(parts);
    rules_ = std::move(rules);
}

void PexiloBoardView::Build(const PexiloCurrentMatch& match, PexiloPlayScreenInterface* screen) {
    if (const std::string missing = MissingParts(parts_); !missing.empty()) {
        Engine::LogError(rules_.owner + ": the board view lacks " + missing);
        return;
    }
    PexiloUtil::DestroyChildrenOfObject(*parts_.gridBkg);
    PexiloUtil::DestroyChildrenOfObject(*parts_.gridFg);
    match_ = &match;
    screen_ = screen;
    const int size = match.boardSize;
    boardSize_ = size;
    cellSize_ = rules_.cellSize > 0.0f
                    ? rules_.cellSize
                    : parts_.gridBkg->LocalRect().width / static_cast<float>(AreaCells());
    for (Engine::UiObject* grid : {parts_.gridBkg, parts_.gridFg}) {
        if (auto* layout = grid->GetComponent<Engine::GridLayout>()) {
            layout->cellSize = {cellSize_, cellSize_};
            layout->columns = size;
        }
    }
    playSquares_.assign(static_cast<std::size_t>(size * size), nullptr);
    const PexiloStaticBoardRaw& board = *match.boardRaw;
    for (int line = 0; line < size; ++line) {
        for (int col = 0; col < size; ++col) {
            const bool isHiddenClue = line == rules_.hiddenClueLine && col == rules_.hiddenClueCol;
            if (board.GetAnswerNumbersArray()(line, col) >= 1) {
                InstantiatePlaySquare(line, col);
            } else if ((board.GetHorizontalSumsArray()(line, col) > 0 ||
                        board.GetVerticalSumsArray()(line, col) > 0) &&
                       !isHiddenClue) {
                InstantiateSumSquare(line, col);
            } else {
                InstantiateBlockedSquare(line, col);
            }
        }
    }
    MeasureCanvas();
}

Engine::UiObject* PexiloBoardView::InstantiateBkgStaticSquare(int line, int col,
                                                              const std::string& sprite) {
    Engine::UiObject& cell = AddNamedCell(*parts_.gridBkg, CellName("Bkg_", line, col));
    Engine::UiObject* bkg = parts_.templateSquareBkg->Instantiate(cell);
    if (auto* image = bkg->GetComponent<Engine::Image>()) {
        image->SetSprite(sprite);
    }
    return bkg;
}

void PexiloBoardView::InstantiatePlaySquare(int line, int col) {
    if (parts_.spriteBkgPlay.empty()) {
        SetImageColor(*InstantiateBkgStaticSquare(line, col, parts_.spriteBkgBlocked), INVISIBLE);
    } else {
        InstantiateBkgStaticSquare(line, col, parts_.spriteBkgPlay);
    }
    Engine::UiObject& cell = AddNamedCell(*parts_.gridFg, CellName("PSq_", line, col));
    Engine::UiObject* view = parts_.templatePlaySquareFg->Instantiate(cell);
    auto* script = view->GetComponent<PexiloMatchPlaySquareScript>();
    if (script == nullptr) {
        Engine::LogError(rules_.owner + ": the playable cell template has no " +
                         PexiloMatchPlaySquareScript::TYPE_NAME);
        return;
    }
    script->InitializeSquare(match_, screen_, line, col);
    playSquares_[static_cast<std::size_t>(line * boardSize_ + col)] = script;
}

void PexiloBoardView::InstantiateSumSquare(int line, int col) {
    InstantiateBkgStaticSquare(line, col, parts_.spriteBkgSumSquare);
    Engine::UiObject& cell = AddNamedCell(*parts_.gridFg, CellName("SSq_", line, col));
    Engine::UiObject* view = parts_.templateSumSquareFg->Instantiate(cell);
    if (auto* script = view->GetComponent<PexiloMatchSumSquareScript>()) {
        script->InitializeSquare(match_, line, col);
    } else {
        Engine::LogError(rules_.owner + ": the clue cell template has no " +
                         PexiloMatchSumSquareScript::TYPE_NAME);
    }
}

void PexiloBoardView::InstantiateBlockedSquare(int line, int col) {
    InstantiateBkgStaticSquare(line, col, parts_.spriteBkgBlocked);
    Engine::UiObject& cell = AddNamedCell(*parts_.gridFg, CellName("BSq_", line, col));
    SetImageColor(*parts_.templateSquareBkg->Instantiate(cell), INVISIBLE);
}

int PexiloBoardView::AreaCells() const {
    return rules_.areaCells > 0 ? rules_.areaCells : boardSize_;
}

Engine::Vec2 PexiloBoardView::MeasureCorner() const {
    return parts_.gridBkg != nullptr ? LowerLeftCanvasCorner(*parts_.gridBkg) : Engine::Vec2{};
}

void PexiloBoardView::MeasureCanvas() {
    // The reference corner of the touch handling: the background grid's lower left corner,
    // where the area's last line and col 0 meet.
    corner_ = MeasureCorner();
    const float local = parts_.gridBkg->LocalRect().width;
    const float scale = local > 0.0f ? parts_.gridBkg->CanvasRect().width / local : 1.0f;
    canvasScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void PexiloBoardView::RefreshCanvasMeasures() {
    if (!IsBuilt()) {
        return;
    }
    PexiloUtil::ReadCanvasWidthHeight();
    MeasureCanvas();
}

PexiloMatchPlaySquareScript* PexiloBoardView::GetPlaySquare(int line, int col) const {
    if (line < 0 || col < 0 || line >= boardSize_ || col >= boardSize_) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(line * boardSize_ + col);
    return index < playSquares_.size() ? playSquares_[index] : nullptr;
}

int PexiloBoardView::ConvertCanvasPosToLineCol(Engine::Vec2 canvasPos, bool isLine) const {
    const float s = CanvasCellSize();
    if (!isLine) {
        return TruncateToInt((canvasPos.x - corner_.x) / s);
    }
    return AreaCells() - 1 - TruncateToInt((canvasPos.y - corner_.y) / s);
}

bool PexiloBoardView::IsCanvasPosOnBoard(Engine::Vec2 canvasPos) const {
    if (!IsBuilt()) {
        return false;
    }
    const float side = CanvasCellSize() * static_cast<float>(AreaCells());
    return canvasPos.x >= corner_.x && canvasPos.x < corner_.x + side && canvasPos.y >= corner_.y &&
           canvasPos.y < corner_.y + side;
}

Engine::Vec2 PexiloBoardView::GetGridPositionFromLineCol(int line, int col) const {
    const float s = cellSize_;
    return {(static_cast<float>(col) + 0.5f) * s,
            (static_cast<float>(AreaCells() - 1 - line) + 0.5f) * s};
}

// ---- painting ----

void PexiloBoardView::ShowChange(const Change& change) {
    RefreshCells(change.cells);
    if (!change.runStatuses.empty()) {
        ShowRunStatuses(change.runStatuses);
    }
    if (change.penChanged) {
        ShowSelection(selectedLine_, selectedCol_);
    }
}

void PexiloBoardView::ShowRunStatuses(std::span<const PexiloRunStatus> statuses) {
    using Status = PexiloLineColSolutionStatus;
    for (PexiloMatchPlaySquareScript* square : playSquares_) {
        if (square != nullptr) {
            square->SetSquareValidationStatus(Status::NOT_INITIALIZED);
        }
    }
    if (match_ == nullptr) {
        return;
    }
    const std::vector<PexiloRun>& runs = match_->boardRaw->GetRuns();
    const std::size_t count = std::min(runs.size(), statuses.size());
    for (std::size_t r = 0; r < count; ++r) {
        const PexiloRun& run = runs[r];
        const PexiloRunStatus& status = statuses[r];
        for (int i = 0; i < run.length; ++i) {
            if (PexiloMatchPlaySquareScript* square = GetPlaySquare(run.LineOf(i), run.ColOf(i))) {
                square->SetSquareValidationStatus(status.status);
            }
        }
        for (int i = 0; i < run.length && status.repeatedCells != 0; ++i) {
            if ((status.repeatedCells >> i) & 1U) {
                if (PexiloMatchPlaySquareScript* square =
                        GetPlaySquare(run.LineOf(i), run.ColOf(i))) {
                    square->SetSquareValidationStatus(Status::WRONG_BLINK);
                }
            }
        }
    }
}

void PexiloBoardView::ShowSelection(int line, int col) {
    selectedLine_ = line;
    selectedCol_ = col;
    if (match_ == nullptr || !IsBuilt()) {
        return;
    }
    const PexiloStaticBoardRaw& board = *match_->boardRaw;
    const PexiloGrid& pen = match_->GetHardNumbers();
    const PexiloRun* across = nullptr;
    const PexiloRun* down = nullptr;
    int digit = 0;
    if (GetPlaySquare(line, col) != nullptr) {
        across = board.GetRunOfCell(line, col, PexiloDirection::ACROSS);
        down = board.GetRunOfCell(line, col, PexiloDirection::DOWN);
        digit = pen(line, col);
    }
    const auto inRun = [](const PexiloRun* run, int l, int c) {
        if (run == nullptr) {
            return false;
        }
        const int along = run->IsAcross() ? c - run->headerCol : l - run->headerLine;
        const bool onLine = run->IsAcross() ? l == run->headerLine : c == run->headerCol;
        return onLine && along >= 1 && along <= run->length;
    };
    for (int l = 0; l < boardSize_; ++l) {
        for (int c = 0; c < boardSize_; ++c) {
            PexiloMatchPlaySquareScript* square = GetPlaySquare(l, c);
            if (square == nullptr) {
                continue;
            }
            const bool selected = l == line && c == col;
            square->SetSelectionCues(inRun(across, l, c) || inRun(down, l, c),
                                     digit != 0 && !selected && pen(l, c) == digit);
        }
    }
}

void PexiloBoardView::ShowNextStepCells(std::span<const PexiloCellRef> cells) {
    for (PexiloMatchPlaySquareScript* square : playSquares_) {
        if (square != nullptr) {
            square->SetNextStepCue(false);
        }
    }
    for (const PexiloCellRef& cell : cells) {
        if (PexiloMatchPlaySquareScript* square = GetPlaySquare(cell.line, cell.col)) {
            square->SetNextStepCue(true);
        }
    }
}

void PexiloBoardView::RefreshCells(std::span<const PexiloCellRef> cells) {
    for (const PexiloCellRef& cell : cells) {
        if (PexiloMatchPlaySquareScript* square = GetPlaySquare(cell.line, cell.col)) {
            square->RefreshSquareText();
        }
    }
}

void PexiloBoardView::StopAnimationsAndRefresh() {
    for (PexiloMatchPlaySquareScript* square : playSquares_) {
        if (square != nullptr) {
            square->TutorialStopSquareAnim();
            square->RefreshSquareText();
        }
    }
}
