#pragma once

#include <cstdint>

#include "Model/PexiloLineColSolutionStatus.h"

// A cell of the board, line 0 at the top; a value of four bytes.
struct PexiloCellRef {
    std::int16_t line = 0;
    std::int16_t col = 0;

    bool operator==(const PexiloCellRef&) const = default;
};

// The two directions of a run; ACROSS is the horizontal one.
enum class PexiloDirection : std::uint8_t {
    ACROSS = 0,
    DOWN = 1,
};

// One run: the playable cells after a clue cell, up to the next cell that takes no digit.
// A value of a few bytes; the board owns the list of all of them.
struct PexiloRun {
    PexiloDirection direction = PexiloDirection::ACROSS;
    std::int16_t headerLine = 0;
    std::int16_t headerCol = 0;
    std::int16_t clue = 0;    // the sum its digits must reach
    std::int16_t length = 0;  // playable cells, at least 1

    bool IsAcross() const { return direction == PexiloDirection::ACROSS; }
    // Cell i of the run, 0 being the one next to the header.
    int LineOf(int i) const { return headerLine + (IsAcross() ? 0 : i + 1); }
    int ColOf(int i) const { return headerCol + (IsAcross() ? i + 1 : 0); }

    bool operator==(const PexiloRun&) const = default;
};

// The status of one run and which of its cells hold a digit that another cell of it also
// holds (bit i for cell i; runs are shorter than 64 cells).
struct PexiloRunStatus {
    PexiloLineColSolutionStatus status = PexiloLineColSolutionStatus::NOT_INITIALIZED;
    std::uint64_t repeatedCells = 0;

    bool operator==(const PexiloRunStatus&) const = default;
};
