#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Model/PexiloCurrentMatch.h"
#include "Session/PexiloMatchKeeper.h"
#include "Session/PexiloMatchSession.h"
#include "model/Fixtures.h"

// Keeps what a session hands it, in order: "ongoing LINE", "finished LINE", "count". Its
// answers about stored records hold for its own board only.
class RecordingKeeper final : public PexiloMatchKeeper {
public:
    RecordingKeeper(PexiloDifficultyType diffType, int boardNum)
        : diffType_(diffType), boardNum_(boardNum) {}

    bool HasOngoingRecord(PexiloDifficultyType diffType, int boardNum) const override {
        return storedOngoing && IsMine(diffType, boardNum);
    }
    bool IsSavedStateUnloadable(PexiloDifficultyType diffType, int boardNum) const override {
        return unloadable && IsMine(diffType, boardNum);
    }
    void SaveOngoing(const std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>& r) override {
        calls.push_back(r == nullptr ? "ongoing none" : "ongoing " + r->fullSaveString);
    }
    void SaveFinished(const std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>& r) override {
        calls.push_back(r == nullptr ? "finished none" : "finished " + r->fullSaveString);
    }
    void CountFinishedMatch() override { calls.emplace_back("count"); }

    int OngoingCount() const {
        int n = 0;
        for (const std::string& call : calls) {
            n += call.starts_with("ongoing ");
        }
        return n;
    }

    bool storedOngoing = false;
    bool unloadable = false;
    std::vector<std::string> calls;

private:
    bool IsMine(PexiloDifficultyType diffType, int boardNum) const {
        return diffType == diffType_ && boardNum == boardNum_;
    }

    PexiloDifficultyType diffType_;
    int boardNum_;
};

inline std::unique_ptr<PexiloCurrentMatch> MatchOf(std::string_view line, int previousBest = 0) {
    return PexiloCurrentMatch::BuildFromStatic(PexiloStaticBoardRaw::BuildFromTextLine(line, false),
                                               previousBest);
}

// The pencil field of a record with no mark in any of its cells.
inline std::string NoPencilMarks(std::size_t cells) {
    std::string pencil = cells == 0 ? "" : "0";
    for (std::size_t i = 1; i < cells; ++i) {
        pencil += ",0";
    }
    return pencil;
}

// The board as a short text: the pen digits of the playable cells in save order, then
// " i:mask" for each cell i that has pencil marks.
inline std::string BoardText(const PexiloCurrentMatch& match) {
    std::string text = match.BuildHardNumbersString();
    const PexiloGrid& answers = match.boardRaw->GetAnswerNumbersArray();
    int i = 0;
    for (int line = 0; line < match.boardSize; ++line) {
        for (int col = 0; col < match.boardSize; ++col) {
            if (answers(line, col) == 0) {
                continue;
            }
            if (const int mask = match.GetSoftNumbersBits()(line, col); mask != 0) {
                text += " " + std::to_string(i) + ":" + std::to_string(mask);
            }
            ++i;
        }
    }
    return text;
}

// The pen moves that write the board's solution, cell by cell in save order.
inline std::vector<PexiloMove> SolutionMoves(const PexiloCurrentMatch& match) {
    std::vector<PexiloMove> moves;
    const PexiloGrid& answers = match.boardRaw->GetAnswerNumbersArray();
    for (int line = 0; line < match.boardSize; ++line) {
        for (int col = 0; col < match.boardSize; ++col) {
            if (answers(line, col) != 0) {
                moves.push_back(PexiloMove::Pen(line, col, answers(line, col)));
            }
        }
    }
    return moves;
}
