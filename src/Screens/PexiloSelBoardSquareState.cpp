/*
 * Turns a tile state into its enumerator's name; the views point at string literals, so they stay
 * valid for the whole run.
 */
#include "Screens/PexiloSelBoardSquareState.h"

std::string_view PexiloSelBoardSquareStateMethods::GetStringOfType(
    PexiloSelBoardSquareState state) {
    // Without a default case, compilers that warn about unhandled enumerators can point out a
    // newly added state.
    switch (state) {
        case PexiloSelBoardSquareState::NOT_PLAYING_NO_BEST_SCORE:
            return "NOT_PLAYING_NO_BEST_SCORE";
        case PexiloSelBoardSquareState::UNSOLVED_HAS_BEST_SCORE:
            return "UNSOLVED_HAS_BEST_SCORE";
        case PexiloSelBoardSquareState::UNSOLVED_NO_BEST_SCORE:
            return "UNSOLVED_NO_BEST_SCORE";
        case PexiloSelBoardSquareState::NOT_PLAYING_HAS_BEST_SCORE:
            return "NOT_PLAYING_HAS_BEST_SCORE";
    }
    return "UNKNOWN";
}
