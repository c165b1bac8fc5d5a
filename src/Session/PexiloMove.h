#pragma once

#include <cstdint>
#include <span>

#include "Model/PexiloRun.h"

// What a move does to the board.
enum class PexiloMoveKind : std::uint8_t {
    PEN = 0,      // writes a pen digit 1 to 9
    PENCIL = 1,   // flips the pencil mark of a digit 1 to 9
    ERASE = 2,    // clears the pen digit; on a cell without one, every pencil mark
    RESTART = 3,  // empties every cell; keeps the time
    // Sets the pencil marks of an empty cell to the digits its two runs still allow (the
    // digits of the combinations that fit each run, less those written in it).
    CANDIDATES = 4,
    CANDIDATES_ALL = 5,  // the same for every empty cell of the board, as one step
    // Carries out the hint of the position (PexiloMatchSession::NextStep()), as one step: erases
    // a wrong digit, clears marks without the solution digit, or writes a deduction's digits
    // in pen and its other changes as pencil marks.
    NEXT_STEP = 6,
};

// One move of the player, as a value: the screens turn input into moves, the session applies
// them. RESTART, CANDIDATES_ALL and NEXT_STEP ignore the cell, and they and CANDIDATES the digit.
struct PexiloMove {
    PexiloMoveKind kind = PexiloMoveKind::PEN;
    int line = 0;
    int col = 0;
    int digit = 0;

    static constexpr PexiloMove Pen(int line, int col, int digit) {
        return {PexiloMoveKind::PEN, line, col, digit};
    }
    static constexpr PexiloMove Pencil(int line, int col, int digit) {
        return {PexiloMoveKind::PENCIL, line, col, digit};
    }
    static constexpr PexiloMove Erase(int line, int col) {
        return {PexiloMoveKind::ERASE, line, col, 0};
    }
    static constexpr PexiloMove Restart() { return {PexiloMoveKind::RESTART, 0, 0, 0}; }
    static constexpr PexiloMove Candidates(int line, int col) {
        return {PexiloMoveKind::CANDIDATES, line, col, 0};
    }
    static constexpr PexiloMove CandidatesAll() {
        return {PexiloMoveKind::CANDIDATES_ALL, 0, 0, 0};
    }
    static constexpr PexiloMove NextStep() { return {PexiloMoveKind::NEXT_STEP, 0, 0, 0}; }

    bool operator==(const PexiloMove&) const = default;
};

// Why a move, an undo or a redo was refused. A refused call changes nothing.
enum class PexiloMoveError : std::uint8_t {
    NONE = 0,             // applied, or valid with nothing to change
    MATCH_ENDED,          // the board was solved: nothing changes any more
    NOT_A_PLAYABLE_CELL,  // outside the board, or a cell that takes no digit
    DIGIT_OUT_OF_RANGE,   // a pen or pencil digit outside 1 to 9
    UNKNOWN_MOVE,         // a kind outside PexiloMoveKind
    NOTHING_TO_UNDO,
    NOTHING_TO_REDO,
};

// The error's name, for log lines ("NOT_A_PLAYABLE_CELL").
const char* PexiloMoveErrorName(PexiloMoveError error);

// What a move, an undo or a redo did. The spans point into the session's storage and hold
// until its next move, undo or redo.
struct PexiloMoveResult {
    bool changed = false;     // the board changed; a move that changed it is in the history
    bool penChanged = false;  // a pen digit changed, so run statuses may have changed
    bool solved = false;      // this call solved the board and ended the match
    PexiloMoveError error = PexiloMoveError::NONE;
    // The cells whose pen digit or pencil marks changed, the move's own cell first; every
    // playable cell for a restart.
    std::span<const PexiloCellRef> changedCells;
    // The status of every run after the call, in the order of the board's GetRuns().
    std::span<const PexiloRunStatus> runStatuses;
};
