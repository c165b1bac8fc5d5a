// Feeds one board line to PexiloStaticBoardRaw, read with its grids and without, and a board
// that reads to the match's queries. Only PexiloException may escape: from the reading, from
// building the grids and from a query about a cell with no run header. A bug: a crash, both
// readings disagreeing, a refused grid build that changes the board, or run checks that
// contradict the board (an empty board has every run incomplete; its own solution has every
// run right unless a digit repeats).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "FuzzCommon.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloException.h"

namespace {

using Fuzz::Check;
using Status = PexiloLineColSolutionStatus;

std::shared_ptr<PexiloStaticBoardRaw> Read(std::string_view line, bool parseArrays) {
    try {
        return PexiloStaticBoardRaw::BuildFromTextLine(line, parseArrays);
    } catch (const PexiloException&) {
        return nullptr;
    }
}

// Every run of the board, by its header.
template <class F>
void ForEachRun(const PexiloStaticBoardRaw& board, F&& run) {
    for (int line = 0; line < board.boardSize; ++line) {
        for (int col = 0; col < board.boardSize; ++col) {
            if (board.GetHorizontalSumsArray()(line, col) > 0) {
                run(line, col, true);
            }
            if (board.GetVerticalSumsArray()(line, col) > 0) {
                run(line, col, false);
            }
        }
    }
}

bool HasRepeat(const PexiloStaticBoardRaw& board, int line, int col, bool horizontal) {
    unsigned seen = 0;
    const PexiloGrid& answers = board.GetAnswerNumbersArray();
    for (int l = line + !horizontal, c = col + horizontal;
         l < board.boardSize && c < board.boardSize && answers(l, c) != 0;
         l += !horizontal, c += horizontal) {
        const unsigned bit = 1u << answers(l, c);
        if ((seen & bit) != 0) {
            return true;
        }
        seen |= bit;
    }
    return false;
}

// The queries the match screen and the hints panel ask about every cell.
void AskEveryCell(const PexiloCurrentMatch& match) {
    for (int line = 0; line < match.boardSize; ++line) {
        for (int col = 0; col < match.boardSize; ++col) {
            for (const bool horizontal : {true, false}) {
                try {
                    if (match.IsPlaySquare(line, col)) {
                        const int sum = match.GetSumForSquare(line, col, horizontal);
                        const int length =
                            match.GetSizeForBlockContainingSquare(line, col, horizontal);
                        const std::size_t digits =
                            match.GetNumbersStringForPlaySquare(line, col, horizontal).size();
                        Check(sum > 0 && length >= 1 && digits == static_cast<std::size_t>(length));
                    } else {
                        (void)match.GetSizeForBlockWithHeader(line, col, horizontal);
                    }
                } catch (const PexiloException&) {
                    // A playable cell at the board's edge has no header.
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Silence();
    const std::string_view line = Fuzz::AsText(data, size);
    const auto lazy = Read(line, false);
    const auto eager = Read(line, true);
    if (lazy == nullptr) {
        Check(eager == nullptr);
        return 0;
    }
    Check(!lazy->IsParsed());
    try {
        lazy->GetArraysOrParseIfNeeded();
    } catch (const PexiloException&) {
        // Refused: the board stays as it was and refuses again; the eager reading refused it.
        Check(!lazy->IsParsed() && lazy->GetCountOfAnswerSquares() == -1);
        Check(lazy->GetAnswerNumbersArray().Empty());
        Check(eager == nullptr);
        try {
            lazy->GetArraysOrParseIfNeeded();
            Check(false);
        } catch (const PexiloException&) {
        }
        return 0;
    }
    Check(eager != nullptr && eager->IsParsed() && lazy->IsParsed());
    Check(eager->keyInt == lazy->keyInt && eager->boardSize == lazy->boardSize);
    Check(eager->GetAnswerNumbersArray().Cells() == lazy->GetAnswerNumbersArray().Cells());
    Check(eager->GetVerticalSumsArray().Cells() == lazy->GetVerticalSumsArray().Cells());
    Check(eager->GetHorizontalSumsArray().Cells() == lazy->GetHorizontalSumsArray().Cells());
    const PexiloStaticBoardRaw& board = *lazy;
    int playable = 0;
    for (const int digit : board.GetAnswerNumbersArray().Cells()) {
        Check(digit >= 0 && digit <= 9);
        playable += digit != 0;
    }
    Check(playable == board.GetCountOfAnswerSquares());

    auto match = PexiloCurrentMatch::BuildFromStatic(lazy, 0);
    int runs = 0;
    ForEachRun(board, [&](int l, int c, bool horizontal) {
        const Status status = horizontal ? match->CheckStatusHorizBlockStartingAt(l, c)
                                         : match->CheckStatusVertBlockStartingAt(l, c);
        Check(status == Status::INCOMPLETE);
        ++runs;
    });
    Check(match->IsMatchSolved() == (runs == 0));
    AskEveryCell(*match);
    Check(match->BuildOngoingSaveData() == nullptr);  // nothing played yet

    // The board's own solution.
    for (int l = 0; l < board.boardSize; ++l) {
        for (int c = 0; c < board.boardSize; ++c) {
            if (match->IsPlaySquare(l, c)) {
                match->SetHardNumberOfSquare(l, c, board.GetAnswerNumbersArray()(l, c));
            }
        }
    }
    bool repeats = false;
    ForEachRun(board, [&](int l, int c, bool horizontal) {
        const Status status = horizontal ? match->CheckStatusHorizBlockStartingAt(l, c)
                                         : match->CheckStatusVertBlockStartingAt(l, c);
        const bool repeat = HasRepeat(board, l, c, horizontal);
        repeats = repeats || repeat;
        Check(status == (repeat ? Status::WRONG_NOBLINK : Status::VALID));
    });
    Check(match->IsMatchSolved() == !repeats);
    AskEveryCell(*match);
    const auto saved = match->BuildOngoingSaveData();
    Check((saved != nullptr) == (playable > 0));
    if (saved != nullptr) {
        Check(saved->stringHardNumbers == match->BuildHardNumbersString());
        auto reloaded = PexiloCurrentMatch::BuildFromStatic(lazy, 0);
        reloaded->LoadMatchStateFromSave(saved.get());
        Check(reloaded->GetHardNumbers().Cells() == match->GetHardNumbers().Cells());
    }
    return 0;
}
