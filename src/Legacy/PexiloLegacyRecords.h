#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Legacy/NrbfReader.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloGrid.h"

// The records the earlier version of the game kept in its data folder, and its 10 x 10
// layout of a match. Standard library and the model's headers only.

// The earlier best-times file. Of the class only its nested record is read.
struct HighScores {
    static constexpr int diffCount = 5;
    static constexpr int boardCount = 1500;

    // One 5-character field per board, from board 1: "notok" or the best time in seconds.
    struct SaveData {
        std::string easyScores;
        std::string mediumScores;
        std::string hardScores;
        std::string challengingScores;
        std::string extremeScores;

        // The root record of a best-times file; a null text reads as empty. Throws
        // Nrbf::FormatError when the root is another record or a text member is missing.
        static SaveData ReadFrom(const Nrbf::Document& document);
    };
};

// One earlier unfinished-match file.
struct SaveGameData {
    bool soundEnabled = true;
    std::int32_t lastLevelPlayed = 1;
    PexiloDifficultyType lastDifficulty = PexiloDifficultyType::EASY;
    bool enableHints = true;
    bool penMode = true;
    float restartTime = 0.0f;                         // seconds played
    std::string pencilSaved{std::string(1000, '0')};  // 10 characters per cell, '1' at mark d
    std::string penSaved{std::string(100, '0')};      // one character per cell, '0' empty

    // The root record of a match file. The three members the import reads must be there with
    // their types (Nrbf::FormatError otherwise); the others keep their defaults when absent or
    // of another type.
    static SaveGameData ReadFrom(const Nrbf::Document& document);
};

// Lays the earlier version's 10 x 10 texts over a board of this version, walking the old grid
// line by line. Both conversions throw std::out_of_range when the walk leaves the board's
// grid (a board smaller than 10 x 10) or, for pen digits, the old text.
class PexiloOldVerConverter {
public:
    static constexpr int OLD_GRID_SIZE = 10;
    static constexpr std::size_t OLD_PENCIL_GROUP = 10;

    PexiloOldVerConverter() { sbOldVerConverter.reserve(400); }

    // One pen character per playable cell, in line-major order: the old digit, or '0' (empty)
    // for any other character.
    std::string OldVerConvertToPenString(std::string_view saveObjPenSaved,
                                         const PexiloGrid& answerNumbers);
    // One mask per playable cell, comma-separated; a cell whose group of 10 characters is
    // incomplete has no marks.
    std::string OldVerConvertToPencilCSV(std::string_view oldPencilString,
                                         const PexiloGrid& answerNumbers);

private:
    std::string sbOldVerConverter;
};
