#pragma once

#include <optional>

#include "Model/PexiloLanguageType.h"

// Compile-time switches for trying out rare situations by hand. They ship off, and with
// them off every accessor answers false or empty.
namespace PexiloDebugOptions {

// Named without the leading underscore: such names are reserved in C++.
inline constexpr bool PROD_FORCE_DEBUG_MODE_IN_PROD = false;
inline constexpr bool DEBUG_FORCE_DELETE_DATABASE = false;
inline constexpr bool DEBUG_FORCE_DELETE_PREFS = false;
inline constexpr bool DEBUG_FORCE_SHOW_RATING = false;
inline constexpr bool DEBUG_FORCE_CHEAT_MODE = false;
inline constexpr bool DEBUG_FORCE_FINISH_MATCH_IN_10S = false;
inline constexpr bool DEBUG_FORCE_MIGRATE_SAVE_FROM_OLD_VER = false;
inline constexpr std::optional<PexiloLanguageType> DEBUG_FORCE_LANGUAGE{};

constexpr bool IsDebugModeActive() {
    return PROD_FORCE_DEBUG_MODE_IN_PROD;
}
constexpr bool IsDebugForceDeletePrefs() {
    return IsDebugModeActive() && DEBUG_FORCE_DELETE_PREFS;
}
constexpr bool IsDebugForceDeleteSaveFiles() {
    return IsDebugModeActive() && DEBUG_FORCE_DELETE_DATABASE;
}
constexpr bool IsDebugForceShowRating() {
    return IsDebugModeActive() && DEBUG_FORCE_SHOW_RATING;
}
constexpr bool IsDebugCheatModeActive() {
    return IsDebugModeActive() && DEBUG_FORCE_CHEAT_MODE;
}
constexpr bool IsDebugForceFinishMatchIn10s() {
    return IsDebugModeActive() && DEBUG_FORCE_FINISH_MATCH_IN_10S;
}
constexpr bool IsDebugForceMigrateSavesFromOldVersion() {
    return IsDebugModeActive() && DEBUG_FORCE_MIGRATE_SAVE_FROM_OLD_VER;
}
constexpr std::optional<PexiloLanguageType> GetDebugForceLanguage() {
    return IsDebugModeActive() ? DEBUG_FORCE_LANGUAGE : std::nullopt;
}

}  // namespace PexiloDebugOptions
