#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Model/PexiloCurrentMatch.h"
#include "Session/PexiloMatchKeeper.h"
#include "Session/PexiloMove.h"
#include "Session/PexiloNextStep.h"
#include "Session/PexiloSessionPolicy.h"

// The match being played, between the screens and the model. The screens turn input into
// moves and changes into pictures; the session applies the moves, keeps their undo and redo,
// counts the playing time, decides when the match is saved, and ends the match when a move
// solves the board. It reaches the game's services only through its keeper.
//
// Nothing it is given throws out of it: a move that cannot apply is refused with a reason
// and changes nothing. Times are seconds on one clock of the caller's (the screen's
// realtime clock), which only Update() and the constructor read.
class PexiloMatchSession {
public:
    // Ongoing saves: the first is due this long after the session starts, the next ones
    // this long after each periodic save.
    static constexpr float FIRST_SAVE_DELAY_SECS = 20.0f;
    static constexpr float SAVE_INTERVAL_SECS = 55.0f;

    // The match and the keeper must outlive the session. The keeper may be none when the
    // policy neither saves nor ends the match; otherwise none throws std::invalid_argument.
    PexiloMatchSession(PexiloCurrentMatch& match, PexiloMatchKeeper* keeper,
                       PexiloSessionPolicy policy, float nowSecs);
    PexiloMatchSession(const PexiloMatchSession&) = delete;
    PexiloMatchSession& operator=(const PexiloMatchSession&) = delete;

    // ---- moves ----
    // Applies a move. One that changes the board becomes one step of the history (and
    // clears what could be redone); one that changes nothing is not recorded.
    PexiloMoveResult Apply(const PexiloMove& move);
    // Takes back the last step, or brings back the last step taken back. Impossible once
    // the match has ended.
    PexiloMoveResult Undo();
    PexiloMoveResult Redo();
    bool CanUndo() const { return !IsEnded() && undoableSteps_ > 0; }
    bool CanRedo() const { return !IsEnded() && undoableSteps_ < steps_.size(); }
    // Ends the match when its board is already solved, as a loaded state may be; answers
    // whether it ended now. The screen asks once the board is shown.
    bool EndIfSolved();
    // Whether a pen digit also takes that digit's pencil marks from the other cells of its
    // two runs, in the same step. Off until the screen turns it on from the preferences.
    void SetClearsMarksOnPlacement(bool clears) { clearsMarksOnPlacement_ = clears; }
    bool ClearsMarksOnPlacement() const { return clearsMarksOnPlacement_; }

    // ---- hints ----
    // The hint of the current position, worked out once per position: the first pen digit
    // (in PlayableCells() order) that is not its cell's solution, else the first marks that
    // leave out the solution digit, else the grader's next deduction. NONE once the board is
    // complete or the grader knows no step (or the board is not a puzzle it can read).
    const PexiloNextStep& NextStep();
    // The hint button. The first press on a position shows its hint and counts it in the
    // match; the next press on the same position applies it as one step (PexiloMove::NextStep()).
    // Any change in between (a move, an undo, a redo) makes the next press show again.
    struct NextStepPress {
        bool applied = false;                  // this press applied the hint shown before
        const PexiloNextStep* step = nullptr;  // the step shown (or applied)
        PexiloMoveResult result;               // of the apply
    };
    NextStepPress PressNextStep();
    // The puzzle the hints reason about; none before the first hint or when the board is not
    // one the grader can read.
    const Solver::Puzzle* NextStepPuzzle() const { return puzzle_.get(); }

    // ---- clock and saving ----
    // Adds to the playing time, unless a panel covers the board, the player paused, the app
    // is in the background, or the match ended. A delta that is not a positive number is
    // ignored.
    void AdvanceClock(float deltaSecs, bool coveredByPanel);
    // The player's pause: the clock stands still until it is lifted.
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }
    // The app in the background, or its window hidden or minimised: the clock stands still.
    // The first delta after coming back spans the time away, so it is dropped.
    void SetInBackground(bool inBackground);
    bool IsInBackground() const { return inBackground_; }
    // Every frame: saves the ongoing match when a save is due and something changed since
    // the last one. Answers whether a record was saved.
    bool Update(float nowSecs);
    // On leaving the screen, going to the background and quitting: saves when something
    // changed, or when this session has saved nothing yet. Answers whether a record was saved.
    bool SaveNow();
    // Whether the board changed, or the clock moved to another whole second, since the last
    // save.
    bool IsDirty() const;

    // ---- state ----
    bool IsEnded() const { return match_.hasFinished; }
    const PexiloCurrentMatch& Match() const { return match_; }
    const PexiloSessionPolicy& Policy() const { return policy_; }
    // The status of every run, as the last result gave it.
    const PexiloMatchStatus& Status() const { return status_; }
    // Every playable cell, line by line from the top: the order of the save strings.
    std::span<const PexiloCellRef> PlayableCells() const { return playableCells_; }

private:
    struct CellState {
        std::int32_t pen = 0;
        std::int32_t pencil = 0;
        bool operator==(const CellState&) const = default;
    };
    struct CellChange {
        PexiloCellRef cell;
        CellState before;
        CellState after;
    };
    // One undoable step: the changes of its cells, in the order made (the move's own cell
    // first), or for a restart the state of every playable cell before it (after it they are
    // all empty).
    struct Step {
        PexiloMoveKind kind = PexiloMoveKind::PEN;
        bool penChanged = false;
        std::uint32_t firstChange = 0;  // index in changes_
        std::uint32_t changeCount = 0;
        std::vector<CellState> boardBefore;  // restart only, in PlayableCells() order
    };

    CellState StateOf(PexiloCellRef cell) const;
    bool IsPlayable(const PexiloMove& move) const;
    PexiloMoveResult Unchanged(PexiloMoveError error) const;
    PexiloMoveResult ApplyToCell(const PexiloMove& move);
    PexiloMoveResult ApplyCandidatesAll();
    PexiloMoveResult ApplyRestart();
    PexiloMoveResult ApplyNextStep();
    // The grader's view of the position: pen digits, and the marks of empty cells.
    Solver::Position PositionForNextStep() const;
    // A step is made of BeginStep, a change per cell, and EndStep (or Record for a restart).
    // BeginStep drops what could be redone: call it once the move is known to change a cell.
    void BeginStep();
    void ChangeCell(PexiloCellRef cell, CellState after);
    void EndStep(PexiloMoveKind kind, bool penChanged);
    // Takes digit's pencil mark from the other cells of both runs of cell.
    void ClearMarksAround(PexiloCellRef cell, int digit);
    void Record(Step step);
    void SetCell(PexiloCellRef cell, CellState state);
    // The result of a change just made: statuses, the match end, the save of every edit.
    PexiloMoveResult Changed(bool penChanged, bool wholeBoard);
    void EndMatch();
    // The ongoing save of every trigger; answers whether a record went to the keeper.
    bool SaveOngoing();

    PexiloCurrentMatch& match_;
    PexiloMatchKeeper* const keeper_;
    const PexiloSessionPolicy policy_;

    std::vector<PexiloCellRef> playableCells_;
    PexiloMatchStatus status_;
    std::vector<PexiloCellRef> changedCells_;  // the changed cells of the last result
    std::vector<std::int32_t> candidates_;     // CANDIDATES_ALL's marks, per playable cell
    bool clearsMarksOnPlacement_ = false;

    // steps_[0, undoableSteps_) can be undone, the rest redone; changes_ holds their cells'
    // changes, step after step.
    std::vector<Step> steps_;
    std::vector<CellChange> changes_;
    std::size_t undoableSteps_ = 0;
    std::uint32_t stepFirstChange_ = 0;  // where the step being made began in changes_

    // Counts every change of the board, so that a hint belongs to one position.
    std::uint64_t positionVersion_ = 0;
    std::unique_ptr<const Solver::Puzzle> puzzle_;
    bool puzzleTried_ = false;
    PexiloNextStep nextStep_;
    std::uint64_t nextStepVersion_ = 0;
    bool nextStepKnown_ = false;
    bool nextStepShown_ = false;  // nextStep_ was shown on its position: the next press applies it

    bool paused_ = false;
    bool inBackground_ = false;
    bool dropNextDelta_ = false;

    float nextSaveAtSecs_;
    bool changedSinceSave_ = false;
    int secondsAtSave_ = 0;
    bool savedInSession_ = false;
};
