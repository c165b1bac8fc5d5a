#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class PexiloDifficultyType : std::int32_t {
    EASY = 0,
    MEDIUM = 1,
    HARD = 2,
    CHALLENGING = 3,
    EXTREME = 4,
};

// Conversions between a difficulty and its text form (the value name), its difficulty
// number (value + 1, as save lines hold it) and the earlier version's integer.
class PexiloDifficultyTypeMethods {
public:
    static constexpr std::array<PexiloDifficultyType, 5> enumTypesArray{
        PexiloDifficultyType::EASY, PexiloDifficultyType::MEDIUM, PexiloDifficultyType::HARD,
        PexiloDifficultyType::CHALLENGING, PexiloDifficultyType::EXTREME};

    // Throws std::out_of_range for a number outside 1 to 5.
    static PexiloDifficultyType GetTypeFromDiffNum(int diffTypeNum);
    static constexpr int GetDiffNumFromType(PexiloDifficultyType diffType) {
        return static_cast<int>(diffType) + 1;
    }
    // "EASY" ... "EXTREME"; throws std::out_of_range for a value outside the enumeration.
    static std::string_view GetStringOfType(PexiloDifficultyType refDifficulty);
    // Exact, case-sensitive match of a value name; throws "Unknown type: " + text.
    static PexiloDifficultyType GetTypeFromString(std::string_view elemString);
    // The earlier version stored the same integers; throws std::out_of_range outside 0 to 4.
    static PexiloDifficultyType ReadFromOldVerInt(int oldVerDiffInt);

private:
    static constexpr std::array<std::string_view, 5> enumStrings{"EASY", "MEDIUM", "HARD",
                                                                 "CHALLENGING", "EXTREME"};
};
