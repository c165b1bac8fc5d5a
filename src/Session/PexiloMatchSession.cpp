#include "Session/PexiloMatchSession.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "Engine/Log.h"

namespace {

// Room for the steps of a usual match before the history first grows.
constexpr std::size_t HISTORY_INITIAL_CAPACITY = 256;

bool IsDigit(int digit) {
    return digit >= 1 && digit <= 9;
}

}  // namespace

PexiloMatchSession::PexiloMatchSession(PexiloCurrentMatch& match, PexiloMatchKeeper* keeper,
                                       PexiloSessionPolicy policy, float nowSecs)
    : match_(match),
      keeper_(keeper),
      policy_(policy),
      nextSaveAtSecs_(nowSecs + FIRST_SAVE_DELAY_SECS),
      secondsAtSave_(match.WholeMatchSeconds()) {
    if (keeper_ == nullptr && (policy_.saves || policy_.endsWhenSolved)) {
        throw std::invalid_argument("A match session that saves or ends its match needs a keeper");
    }
    const PexiloGrid& answers = match_.boardRaw->GetAnswerNumbersArray();
    playableCells_.reserve(static_cast<std::size_t>(std::max(match_.boardSize, 0)) *
                           static_cast<std::size_t>(std::max(match_.boardSize, 0)));
    for (int line = 0; line < match_.boardSize; ++line) {
        for (int col = 0; col < match_.boardSize; ++col) {
            if (answers(line, col) != 0) {
                playableCells_.push_back(
                    {static_cast<std::int16_t>(line), static_cast<std::int16_t>(col)});
            }
        }
    }
    match_.CheckStatusOfEveryRun(status_);
    changedCells_.reserve(playableCells_.size());
    if (policy_.keepsHistory) {
        steps_.reserve(HISTORY_INITIAL_CAPACITY);
        changes_.reserve(2 * HISTORY_INITIAL_CAPACITY);
    }
}

// ---- moves ----

PexiloMoveResult PexiloMatchSession::Apply(const PexiloMove& move) {
    if (IsEnded()) {
        return Unchanged(PexiloMoveError::MATCH_ENDED);
    }
    switch (move.kind) {
        case PexiloMoveKind::PEN:
        case PexiloMoveKind::PENCIL:
        case PexiloMoveKind::ERASE:
        case PexiloMoveKind::CANDIDATES:
            return ApplyToCell(move);
        case PexiloMoveKind::RESTART:
            return ApplyRestart();
        case PexiloMoveKind::CANDIDATES_ALL:
            return ApplyCandidatesAll();
        case PexiloMoveKind::NEXT_STEP:
            return ApplyNextStep();
    }
    return Unchanged(PexiloMoveError::UNKNOWN_MOVE);
}

PexiloMoveResult PexiloMatchSession::ApplyToCell(const PexiloMove& move) {
    if (!IsPlayable(move)) {
        return Unchanged(PexiloMoveError::NOT_A_PLAYABLE_CELL);
    }
    const bool takesDigit = move.kind == PexiloMoveKind::PEN || move.kind == PexiloMoveKind::PENCIL;
    if (takesDigit && !IsDigit(move.digit)) {
        return Unchanged(PexiloMoveError::DIGIT_OUT_OF_RANGE);
    }
    const PexiloCellRef cell{static_cast<std::int16_t>(move.line),
                             static_cast<std::int16_t>(move.col)};
    const CellState before = StateOf(cell);
    CellState after = before;
    switch (move.kind) {
        case PexiloMoveKind::PEN:
            after.pen = move.digit;
            break;
        case PexiloMoveKind::PENCIL:
            after.pencil ^= 1 << (move.digit - 1);
            break;
        case PexiloMoveKind::CANDIDATES:
            // A cell with a pen digit keeps its marks: there is nothing to fill.
            if (after.pen == 0) {
                after.pencil = match_.GetCandidateBitsOfSquare(cell.line, cell.col);
            }
            break;
        default:  // ERASE: the pen digit first, the pencil marks when there is none
            if (after.pen != 0) {
                after.pen = 0;
            } else {
                after.pencil = 0;
            }
            break;
    }
    if (after == before) {
        return Unchanged(PexiloMoveError::NONE);
    }
    BeginStep();
    ChangeCell(cell, after);
    const bool penChanged = after.pen != before.pen;
    if (move.kind == PexiloMoveKind::PEN && clearsMarksOnPlacement_) {
        ClearMarksAround(cell, move.digit);
    }
    EndStep(move.kind, penChanged);
    return Changed(penChanged, false);
}

PexiloMoveResult PexiloMatchSession::ApplyCandidatesAll() {
    // Every cell's marks are known before the first is set: the marks of one cell never
    // change another's candidates, and a move that changes nothing must keep what redo holds.
    candidates_.resize(playableCells_.size());
    bool anyChange = false;
    for (std::size_t i = 0; i < playableCells_.size(); ++i) {
        const PexiloCellRef cell = playableCells_[i];
        const CellState state = StateOf(cell);
        candidates_[i] =
            state.pen == 0 ? match_.GetCandidateBitsOfSquare(cell.line, cell.col) : state.pencil;
        anyChange = anyChange || candidates_[i] != state.pencil;
    }
    if (!anyChange) {
        return Unchanged(PexiloMoveError::NONE);
    }
    BeginStep();
    for (std::size_t i = 0; i < playableCells_.size(); ++i) {
        const PexiloCellRef cell = playableCells_[i];
        const CellState state = StateOf(cell);
        if (candidates_[i] != state.pencil) {
            ChangeCell(cell, {state.pen, candidates_[i]});
        }
    }
    EndStep(PexiloMoveKind::CANDIDATES_ALL, false);
    return Changed(false, false);
}

void PexiloMatchSession::ClearMarksAround(PexiloCellRef cell, int digit) {
    const std::int32_t bit = 1 << (digit - 1);
    for (const PexiloDirection direction : {PexiloDirection::ACROSS, PexiloDirection::DOWN}) {
        const PexiloRun* run = match_.boardRaw->GetRunOfCell(cell.line, cell.col, direction);
        for (int i = 0; run != nullptr && i < run->length; ++i) {
            const PexiloCellRef other{static_cast<std::int16_t>(run->LineOf(i)),
                                      static_cast<std::int16_t>(run->ColOf(i))};
            const CellState state = StateOf(other);
            if (other != cell && (state.pencil & bit) != 0) {
                ChangeCell(other, {state.pen, state.pencil & ~bit});
            }
        }
    }
}

PexiloMoveResult PexiloMatchSession::ApplyRestart() {
    bool anyPen = false;
    bool anyMark = false;
    for (const PexiloCellRef cell : playableCells_) {
        const CellState state = StateOf(cell);
        anyPen = anyPen || state.pen != 0;
        anyMark = anyMark || state.pencil != 0;
    }
    if (!anyPen && !anyMark) {
        return Unchanged(PexiloMoveError::NONE);
    }
    if (policy_.keepsHistory) {
        BeginStep();
        Step step{PexiloMoveKind::RESTART, anyPen, stepFirstChange_, 0, {}};
        step.boardBefore.reserve(playableCells_.size());
        for (const PexiloCellRef cell : playableCells_) {
            step.boardBefore.push_back(StateOf(cell));
        }
        Record(std::move(step));
    }
    match_.RestartMatchSquares();
    return Changed(anyPen, true);
}

// ---- hints ----

Solver::Position PexiloMatchSession::PositionForNextStep() const {
    Solver::Position position;
    position.written.reserve(playableCells_.size());
    position.marks.reserve(playableCells_.size());
    for (const PexiloCellRef cell : playableCells_) {
        const CellState state = StateOf(cell);
        position.written.push_back(static_cast<std::uint8_t>(state.pen));
        position.marks.push_back(
            static_cast<Solver::DigitSet>(state.pen == 0 ? state.pencil & Solver::ALL_DIGITS : 0));
    }
    return position;
}

const PexiloNextStep& PexiloMatchSession::NextStep() {
    if (nextStepKnown_ && nextStepVersion_ == positionVersion_) {
        return nextStep_;
    }
    nextStep_ = PexiloNextStep{};
    nextStepKnown_ = true;
    nextStepVersion_ = positionVersion_;
    nextStepShown_ = false;
    if (IsEnded()) {
        return nextStep_;
    }
    const PexiloGrid& answers = match_.boardRaw->GetAnswerNumbersArray();
    for (const PexiloCellRef cell : playableCells_) {
        const int pen = StateOf(cell).pen;
        if (pen != 0 && pen != answers(cell.line, cell.col)) {
            nextStep_.kind = PexiloNextStep::Kind::WRONG_DIGIT;
            nextStep_.cells = {cell};
            nextStep_.digit = pen;
            return nextStep_;
        }
    }
    for (const PexiloCellRef cell : playableCells_) {
        const CellState state = StateOf(cell);
        const int solutionBit = 1 << (answers(cell.line, cell.col) - 1);
        if (state.pen == 0 && state.pencil != 0 && (state.pencil & solutionBit) == 0) {
            nextStep_.kind = PexiloNextStep::Kind::WRONG_MARKS;
            nextStep_.cells = {cell};
            return nextStep_;
        }
    }
    if (!puzzleTried_) {
        puzzleTried_ = true;
        try {
            auto puzzle =
                std::make_unique<const Solver::Puzzle>(Solver::Puzzle::FromBoard(*match_.boardRaw));
            if (static_cast<std::size_t>(puzzle->CellCount()) == playableCells_.size()) {
                puzzle_ = std::move(puzzle);
            } else {
                Engine::LogError("Hints: the puzzle's cells do not match the board's");
            }
        } catch (const std::exception& e) {
            Engine::LogError(std::string("Hints: the board is no puzzle: ") + e.what());
        }
    }
    if (puzzle_ == nullptr) {
        return nextStep_;
    }
    std::optional<Solver::Deduction> deduction =
        Solver::NextDeduction(*puzzle_, PositionForNextStep());
    if (!deduction || deduction->changes.empty()) {
        return nextStep_;
    }
    nextStep_.kind = PexiloNextStep::Kind::DEDUCTION;
    for (const int cell : deduction->cells) {
        const PexiloCellRef ref = playableCells_[static_cast<std::size_t>(cell)];
        nextStep_.cells.push_back(ref);
        nextStep_.openCells += StateOf(ref).pen == 0 ? 1 : 0;
    }
    const Solver::Technique technique = deduction->technique;
    if ((technique == Solver::Technique::Chain || technique == Solver::Technique::Trial) &&
        !deduction->cells.empty()) {
        if (deduction->run >= 0 && deduction->run < static_cast<int>(puzzle_->Runs().size())) {
            for (const int cell : puzzle_->Runs()[static_cast<std::size_t>(deduction->run)].cells) {
                nextStep_.runCells.push_back(playableCells_[static_cast<std::size_t>(cell)]);
            }
        }
        const int tried = deduction->cells.front();
        const Solver::DigitSet marks = static_cast<Solver::DigitSet>(
            StateOf(playableCells_[static_cast<std::size_t>(tried)]).pencil);
        for (const Solver::Deduction::Change& change : deduction->changes) {
            if (change.cell == tried) {
                nextStep_.taken = static_cast<Solver::DigitSet>(marks & ~change.before);
            }
        }
    }
    nextStep_.deduction = std::move(*deduction);
    return nextStep_;
}

PexiloMatchSession::NextStepPress PexiloMatchSession::PressNextStep() {
    NextStepPress press;
    if (IsEnded()) {
        press.result = Unchanged(PexiloMoveError::MATCH_ENDED);
        press.step = &NextStep();
        return press;
    }
    const bool fresh = !(nextStepKnown_ && nextStepVersion_ == positionVersion_);
    const PexiloNextStep& step = NextStep();
    if (!fresh && nextStepShown_ && step.kind != PexiloNextStep::Kind::NONE) {
        press.result = Apply(PexiloMove::NextStep());
        press.applied = press.result.changed;
        nextStepKnown_ =
            false;  // nextStep_ stays the one applied; the new position works out its own
        press.step = &nextStep_;
        return press;
    }
    if (step.kind != PexiloNextStep::Kind::NONE && !nextStepShown_) {
        ++match_.nextStepCount;
        changedSinceSave_ = true;  // the count is part of the ongoing record
    }
    nextStepShown_ = true;
    press.result = Unchanged(PexiloMoveError::NONE);
    press.step = &nextStep_;
    return press;
}

PexiloMoveResult PexiloMatchSession::ApplyNextStep() {
    const PexiloNextStep& step = NextStep();
    const PexiloGrid& answers = match_.boardRaw->GetAnswerNumbersArray();
    switch (step.kind) {
        case PexiloNextStep::Kind::NONE:
            return Unchanged(PexiloMoveError::NONE);
        case PexiloNextStep::Kind::WRONG_DIGIT:
        case PexiloNextStep::Kind::WRONG_MARKS: {
            const PexiloCellRef cell = step.cells.front();
            const CellState before = StateOf(cell);
            const bool digit = step.kind == PexiloNextStep::Kind::WRONG_DIGIT;
            BeginStep();
            ChangeCell(cell, digit ? CellState{0, before.pencil} : CellState{before.pen, 0});
            EndStep(PexiloMoveKind::NEXT_STEP, digit);
            return Changed(digit, false);
        }
        case PexiloNextStep::Kind::DEDUCTION:
            break;
    }
    // The deduction is copied first: the changes below make another position. Written digits
    // go in pen (a digit against the solution never does), other changes become the marks of
    // cells without a pen digit.
    const Solver::Deduction deduction = step.deduction;
    const auto wanted = [&](const Solver::Deduction::Change& change, CellState state) {
        const PexiloCellRef cell = playableCells_[static_cast<std::size_t>(change.cell)];
        if (change.written) {
            const int digit = Solver::DigitOf(change.after);
            if (digit == answers(cell.line, cell.col)) {
                state.pen = digit;
            }
        } else if (state.pen == 0) {
            state.pencil = change.after;
        }
        return state;
    };
    const bool any = std::any_of(
        deduction.changes.begin(), deduction.changes.end(),
        [&](const Solver::Deduction::Change& change) {
            const CellState state = StateOf(playableCells_[static_cast<std::size_t>(change.cell)]);
            return wanted(change, state) != state;
        });
    if (!any) {
        return Unchanged(PexiloMoveError::NONE);
    }
    BeginStep();
    bool penChanged = false;
    for (const Solver::Deduction::Change& change : deduction.changes) {
        const PexiloCellRef cell = playableCells_[static_cast<std::size_t>(change.cell)];
        const CellState state = StateOf(cell);
        const CellState after = wanted(change, state);
        if (after == state) {
            continue;
        }
        ChangeCell(cell, after);
        if (after.pen != state.pen) {
            penChanged = true;
            if (clearsMarksOnPlacement_) {
                ClearMarksAround(cell, after.pen);
            }
        }
    }
    EndStep(PexiloMoveKind::NEXT_STEP, penChanged);
    return Changed(penChanged, false);
}

PexiloMoveResult PexiloMatchSession::Undo() {
    if (IsEnded()) {
        return Unchanged(PexiloMoveError::MATCH_ENDED);
    }
    if (undoableSteps_ == 0) {
        return Unchanged(PexiloMoveError::NOTHING_TO_UNDO);
    }
    const Step& step = steps_[--undoableSteps_];
    if (step.kind == PexiloMoveKind::RESTART) {
        for (std::size_t i = 0; i < playableCells_.size(); ++i) {
            SetCell(playableCells_[i], step.boardBefore[i]);
        }
        return Changed(step.penChanged, true);
    }
    changedCells_.clear();
    // Backwards, so that the cells come back in the reverse of the order they changed.
    for (std::uint32_t i = step.changeCount; i-- > 0;) {
        SetCell(changes_[step.firstChange + i].cell, changes_[step.firstChange + i].before);
    }
    for (std::uint32_t i = 0; i < step.changeCount; ++i) {
        changedCells_.push_back(changes_[step.firstChange + i].cell);
    }
    return Changed(step.penChanged, false);
}

PexiloMoveResult PexiloMatchSession::Redo() {
    if (IsEnded()) {
        return Unchanged(PexiloMoveError::MATCH_ENDED);
    }
    if (undoableSteps_ == steps_.size()) {
        return Unchanged(PexiloMoveError::NOTHING_TO_REDO);
    }
    const Step& step = steps_[undoableSteps_++];
    if (step.kind == PexiloMoveKind::RESTART) {
        match_.RestartMatchSquares();
        return Changed(step.penChanged, true);
    }
    changedCells_.clear();
    for (std::uint32_t i = 0; i < step.changeCount; ++i) {
        const CellChange& change = changes_[step.firstChange + i];
        SetCell(change.cell, change.after);
        changedCells_.push_back(change.cell);
    }
    return Changed(step.penChanged, false);
}

bool PexiloMatchSession::EndIfSolved() {
    if (IsEnded() || !policy_.endsWhenSolved) {
        return false;
    }
    match_.CheckStatusOfEveryRun(status_);
    if (!status_.solved) {
        return false;
    }
    EndMatch();
    return true;
}

PexiloMatchSession::CellState PexiloMatchSession::StateOf(PexiloCellRef cell) const {
    return {match_.GetHardNumbers()(cell.line, cell.col),
            match_.GetSoftNumbersBits()(cell.line, cell.col)};
}

bool PexiloMatchSession::IsPlayable(const PexiloMove& move) const {
    return move.line >= 0 && move.col >= 0 && move.line < match_.boardSize &&
           move.col < match_.boardSize && match_.IsPlaySquare(move.line, move.col);
}

PexiloMoveResult PexiloMatchSession::Unchanged(PexiloMoveError error) const {
    PexiloMoveResult result;
    result.error = error;
    result.runStatuses = status_.runs;
    return result;
}

void PexiloMatchSession::BeginStep() {
    changedCells_.clear();
    if (!policy_.keepsHistory) {
        return;
    }
    // A new step replaces whatever could be redone, and the changes of those steps.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(undoableSteps_), steps_.end());
    changes_.resize(steps_.empty() ? 0 : steps_.back().firstChange + steps_.back().changeCount);
    stepFirstChange_ = static_cast<std::uint32_t>(changes_.size());
}

void PexiloMatchSession::ChangeCell(PexiloCellRef cell, CellState after) {
    if (policy_.keepsHistory) {
        changes_.push_back({cell, StateOf(cell), after});
    }
    SetCell(cell, after);
    changedCells_.push_back(cell);
}

void PexiloMatchSession::EndStep(PexiloMoveKind kind, bool penChanged) {
    if (!policy_.keepsHistory) {
        return;
    }
    const auto count = static_cast<std::uint32_t>(changes_.size()) - stepFirstChange_;
    Record({kind, penChanged, stepFirstChange_, count, {}});
}

void PexiloMatchSession::Record(Step step) {
    if (!policy_.keepsHistory) {
        return;
    }
    steps_.push_back(std::move(step));
    undoableSteps_ = steps_.size();
}

void PexiloMatchSession::SetCell(PexiloCellRef cell, CellState state) {
    match_.SetCellState(cell.line, cell.col, state.pen, state.pencil);
}

PexiloMoveResult PexiloMatchSession::Changed(bool penChanged, bool wholeBoard) {
    changedSinceSave_ = true;
    ++positionVersion_;
    PexiloMoveResult result;
    result.changed = true;
    result.penChanged = penChanged;
    result.changedCells = wholeBoard ? std::span<const PexiloCellRef>(playableCells_)
                                     : std::span<const PexiloCellRef>(changedCells_);
    if (penChanged) {
        match_.CheckStatusOfEveryRun(status_);
        if (status_.solved && policy_.endsWhenSolved) {
            EndMatch();
            result.solved = true;
        }
    }
    result.runStatuses = status_.runs;
    if (policy_.savesEveryEdit && policy_.saves && !IsEnded()) {
        SaveOngoing();
    }
    return result;
}

void PexiloMatchSession::EndMatch() {
    match_.hasFinished = true;
    // The finished record first: a game closed right after the end loses nothing.
    if (policy_.saves) {
        keeper_->SaveFinished(match_.BuildFinishedMatchData());
    }
    keeper_->CountFinishedMatch();
    steps_.clear();
    changes_.clear();
    undoableSteps_ = 0;
}

// ---- clock and saving ----

void PexiloMatchSession::AdvanceClock(float deltaSecs, bool coveredByPanel) {
    if (inBackground_) {
        return;
    }
    if (dropNextDelta_) {
        dropNextDelta_ = false;  // the time away
        return;
    }
    if (coveredByPanel || paused_ || IsEnded() || !std::isfinite(deltaSecs) ||
        !(deltaSecs > 0.0f)) {
        return;
    }
    match_.totalMatchSeconds += deltaSecs;
}

void PexiloMatchSession::SetInBackground(bool inBackground) {
    dropNextDelta_ = dropNextDelta_ || (inBackground_ && !inBackground);
    inBackground_ = inBackground;
}

bool PexiloMatchSession::IsDirty() const {
    return changedSinceSave_ || match_.WholeMatchSeconds() != secondsAtSave_;
}

bool PexiloMatchSession::Update(float nowSecs) {
    // A due save waits while nothing changed; it is made at the first frame that has a change.
    if (!policy_.saves || IsEnded() || !(nowSecs >= nextSaveAtSecs_) || !IsDirty()) {
        return false;
    }
    nextSaveAtSecs_ = nowSecs + SAVE_INTERVAL_SECS;
    return SaveOngoing();
}

bool PexiloMatchSession::SaveNow() {
    if (!policy_.saves || IsEnded() || (!IsDirty() && savedInSession_)) {
        return false;
    }
    return SaveOngoing();
}

bool PexiloMatchSession::SaveOngoing() {
    changedSinceSave_ = false;
    secondsAtSave_ = match_.WholeMatchSeconds();
    const PexiloStaticBoardRaw& board = *match_.boardRaw;
    if (match_.EditCount() == 0 &&
        keeper_->IsSavedStateUnloadable(board.diffType, board.boardNum)) {
        return false;  // the stored state stays until the player edits this board
    }
    std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw> record = match_.BuildOngoingSaveData();
    if (record == nullptr) {
        // The match declines an untouched board early on. A record of this board saved before
        // a restart would bring the cleared digits back, so the empty board replaces it.
        if (!keeper_->HasOngoingRecord(board.diffType, board.boardNum)) {
            return false;
        }
        record = match_.BuildEmptiedBoardSaveData();
    }
    keeper_->SaveOngoing(record);
    savedInSession_ = true;
    return true;
}
