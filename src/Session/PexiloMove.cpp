/*
 * Maps each refusal reason to a string literal, so the returned pointer stays valid for the whole
 * program and is not to be freed.
 */
#include "Session/PexiloMove.h"

const char* PexiloMoveErrorName(PexiloMoveError error) {
    switch (error) {
        case PexiloMoveError::NONE:
            return "NONE";
        case PexiloMoveError::MATCH_ENDED:
            return "MATCH_ENDED";
        case PexiloMoveError::NOT_A_PLAYABLE_CELL:
            return "NOT_A_PLAYABLE_CELL";
        case PexiloMoveError::DIGIT_OUT_OF_RANGE:
            return "DIGIT_OUT_OF_RANGE";
        case PexiloMoveError::UNKNOWN_MOVE:
            return "UNKNOWN_MOVE";
        case PexiloMoveError::NOTHING_TO_UNDO:
            return "NOTHING_TO_UNDO";
        case PexiloMoveError::NOTHING_TO_REDO:
            return "NOTHING_TO_REDO";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; without a default
    // label, compilers can warn about an enumerator missing above.
    return "UNKNOWN_ERROR";
}
