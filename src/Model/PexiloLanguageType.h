#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class PexiloLanguageType : std::int32_t {
    EN = 0,
};

class PexiloLanguageTypeMethods {
public:
    // "EN"; throws std::out_of_range for a value outside the enumeration.
    static std::string_view GetStringOfType(PexiloLanguageType refLanguage);
    // A value name (case-sensitive) or a value's decimal number. Never throws: an undefined
    // number gives EN, and unparsable text logs the failure and gives EN.
    static PexiloLanguageType GetTypeFromCode(std::string_view elemString);

private:
    static constexpr std::array<std::string_view, 1> enumStrings{"EN"};
};
