/*
 * Converts difficulties to and from numbers and names by indexing two parallel tables, so the
 * enumeration values, enumTypesArray and enumStrings must keep the same order and length. A number
 * or name that matches no entry raises an exception instead of falling back to a default.
 */
#include "Model/PexiloDifficultyType.h"

#include <stdexcept>
#include <string>

#include "Model/PexiloException.h"

PexiloDifficultyType PexiloDifficultyTypeMethods::GetTypeFromDiffNum(int diffTypeNum) {
    // Numbers start at 1 while the array starts at 0, so 1 gives slot 0 (EASY) and 5 gives slot 4
    // (EXTREME).
    if (diffTypeNum < 1 || diffTypeNum > static_cast<int>(enumTypesArray.size())) {
        throw std::out_of_range("Difficulty number out of range: " + std::to_string(diffTypeNum));
    }
    return enumTypesArray[static_cast<std::size_t>(diffTypeNum - 1)];
}

std::string_view PexiloDifficultyTypeMethods::GetStringOfType(PexiloDifficultyType refDifficulty) {
    const auto value = static_cast<std::int32_t>(refDifficulty);
    if (value < 0 || value >= static_cast<std::int32_t>(enumStrings.size())) {
        throw std::out_of_range("Difficulty value out of range: " + std::to_string(value));
    }
    return enumStrings[static_cast<std::size_t>(value)];
}

PexiloDifficultyType PexiloDifficultyTypeMethods::GetTypeFromString(std::string_view elemString) {
    for (const PexiloDifficultyType type : enumTypesArray) {
        if (enumStrings[static_cast<std::size_t>(type)] == elemString) {
            return type;
        }
    }
    throw PexiloException("Unknown type: " + std::string(elemString));
}

// Indexes without the shift that GetTypeFromDiffNum makes: 2 means HARD here but MEDIUM there.
PexiloDifficultyType PexiloDifficultyTypeMethods::ReadFromOldVerInt(int oldVerDiffInt) {
    if (oldVerDiffInt < 0 || oldVerDiffInt >= static_cast<int>(enumTypesArray.size())) {
        throw std::out_of_range("Old difficulty value out of range: " +
                                std::to_string(oldVerDiffInt));
    }
    return enumTypesArray[static_cast<std::size_t>(oldVerDiffInt)];
}
