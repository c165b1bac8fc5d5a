#pragma once

#include <span>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Model/PexiloRun.h"

namespace Engine {
class Template;
class UiObject;
}  // namespace Engine

class PexiloCurrentMatch;
class PexiloMatchPlaySquareScript;
class PexiloPlayScreenInterface;

// The views of one board's cells, in two aligned grids of a screen's design: the background
// grid holds each cell's background ("Bkg_l_c"), the foreground grid its view: a playable
// cell ("PSq_l_c"), a clue cell ("SSq_l_c") or a blocked one ("BSq_l_c"). Scripts and tests
// find the cells by these names. It keeps the playable cells' views by line and col and maps
// canvas points to cells, for the screen that holds it.
class PexiloBoardView {
public:
    // What the screen's design provides.
    struct Parts {
        const Engine::Template* templateSquareBkg = nullptr;  // a cell's background image
        const Engine::Template* templateSumSquareFg = nullptr;
        const Engine::Template* templatePlaySquareFg = nullptr;
        Engine::UiObject* gridBkg = nullptr;
        Engine::UiObject* gridFg = nullptr;
        std::string spriteBkgBlocked;
        std::string spriteBkgSumSquare;
        // Under playable cells; when empty, the blocked sprite drawn invisible, so that what
        // lies under the grids shows.
        std::string spriteBkgPlay;
    };
    // How the board fills its area.
    struct Rules {
        // A cell's side in the grids' units; 0 measures it as the grids' width over areaCells.
        float cellSize = 0.0f;
        // Cells across (and down) the board area; 0: as many as the board has.
        int areaCells = 0;
        // A clue cell drawn as blocked, its clues hidden; -1 for none.
        int hiddenClueLine = -1;
        int hiddenClueCol = -1;
        // Who holds the board view, for log lines.
        std::string owner = "Board view";
    };

    // Takes the design's parts and the rules; builds nothing yet.
    void Setup(Parts parts, Rules rules);
    // Empties both grids and builds a view for every cell of the match's board; playable
    // cells report presses to screen (none: presses do nothing). Measures the cell size and
    // the grids' corner. Without both grids and all three templates it logs which part is
    // missing and builds nothing.
    void Build(const PexiloCurrentMatch& match, PexiloPlayScreenInterface* screen);

    bool IsBuilt() const { return !playSquares_.empty(); }
    // Lines (and cols) of the board built; 0 before.
    int BoardSize() const { return boardSize_; }
    // The match whose board was built; none before.
    const PexiloCurrentMatch* Match() const { return match_; }
    // A cell's side in the grids' units.
    float CellSize() const { return cellSize_; }
    // The grids' lower left corner in canvas units, as measured at the build or by the last
    // RefreshCanvasMeasures.
    Engine::Vec2 Corner() const { return corner_; }
    // The same corner, measured now.
    Engine::Vec2 MeasureCorner() const;

    // The view of a playable cell; none outside the board and for other cells.
    PexiloMatchPlaySquareScript* GetPlaySquare(int line, int col) const;
    // Every cell's slot, line-major; none for cells that are not playable.
    const std::vector<PexiloMatchPlaySquareScript*>& PlaySquares() const { return playSquares_; }

    // The line (isLine) or col of the cell under a canvas point; may lie outside the board.
    // Truncates toward zero, so up to a cell beyond the left or lower edge still maps to the
    // first col or the last line.
    int ConvertCanvasPosToLineCol(Engine::Vec2 canvasPos, bool isLine) const;
    // Whether a canvas point lies on the built board area.
    bool IsCanvasPosOnBoard(Engine::Vec2 canvasPos) const;
    // Centre of a cell in the grids' units from their lower left corner.
    Engine::Vec2 GetGridPositionFromLineCol(int line, int col) const;
    // Reads the canvas size and the grids' corner again, for a window whose size changed
    // since the board was built (split screen, a folding phone, a desktop window).
    void RefreshCanvasMeasures();

    // ---- painting: what the screen learns from its match, shown on the cells ----

    // What one move changed, in the model's terms.
    struct Change {
        // Cells whose digit or marks changed.
        std::span<const PexiloCellRef> cells;
        // Every run's status in the board's run order, when the pen digits changed and the
        // board is not solved; empty leaves the statuses shown.
        std::span<const PexiloRunStatus> runStatuses;
        // The pen digits changed: the selection's same-digit cues follow them.
        bool penChanged = false;
    };
    // Shows a move's change on the cells: their digits and marks, the run statuses and the
    // selection cues.
    void ShowChange(const Change& change);
    // Each run's status on its cells (runs in the board's order): cells in no listed run are
    // shown as not checked, and a digit repeated in its run blinks as wrong.
    void ShowRunStatuses(std::span<const PexiloRunStatus> statuses);
    // The selected cell's cues: the cells of its two runs and the other cells holding its pen
    // digit. A cell that is not playable (-1, -1 among them) selects none.
    void ShowSelection(int line, int col);
    // Tints these cells as the hint's, and no other.
    void ShowNextStepCells(std::span<const PexiloCellRef> cells);
    // These cells' digits and marks as the match holds them now.
    void RefreshCells(std::span<const PexiloCellRef> cells);
    // Every cell's digits and marks as the match holds them now, their animations stopped.
    void StopAnimationsAndRefresh();

private:
    Engine::UiObject* InstantiateBkgStaticSquare(int line, int col, const std::string& sprite);
    void InstantiatePlaySquare(int line, int col);
    void InstantiateSumSquare(int line, int col);
    void InstantiateBlockedSquare(int line, int col);
    // Cells across the board area.
    int AreaCells() const;
    // A cell's side in canvas units: the grids may be scaled.
    float CanvasCellSize() const { return cellSize_ * canvasScale_; }
    void MeasureCanvas();

    Parts parts_;
    Rules rules_;
    const PexiloCurrentMatch* match_ = nullptr;
    PexiloPlayScreenInterface* screen_ = nullptr;
    std::vector<PexiloMatchPlaySquareScript*> playSquares_;  // line-major, size x size
    int boardSize_ = 0;
    float cellSize_ = 0.0f;
    float canvasScale_ = 1.0f;  // canvas units per grid unit
    Engine::Vec2 corner_{};
    int selectedLine_ = -1;
    int selectedCol_ = -1;
};
