#pragma once

#include "Engine/Input.h"

// What a key press asks of the match screen.
struct PexiloMatchKeyAction {
    enum class Type {
        NONE,
        DIGIT,         // write digit in the current mode, as its keypad button does
        PENCIL_DIGIT,  // toggle the pencil mark digit, whatever the mode
        ERASE,
        MOVE,  // the selection to the next playable cell by (dLine, dCol)
        SWITCH_WRITE_MODE,
        SWITCH_HINTS,
        UNDO,
        REDO,
        CANDIDATES,      // the selected cell's pencil marks from its candidates
        CANDIDATES_ALL,  // those of every empty cell
        PAUSE,           // pause, or resume when paused
        NEXT_STEP,       // the hint button: show the next step, then carry it out
    };

    Type type = Type::NONE;
    int digit = 0;  // DIGIT, PENCIL_DIGIT: 1 to 9
    int dLine = 0;  // MOVE: -1 up, 1 down
    int dCol = 0;   // MOVE: -1 left, 1 right

    bool operator==(const PexiloMatchKeyAction&) const = default;
};

// The match screen's keys. Digits 1 to 9 write in the current mode, with Shift they toggle a
// pencil mark; 0, Backspace and Delete erase; the arrows move the selection; Space switches
// pen and pencil, H the hints; C fills the cell's pencil marks with its candidates, Shift+C
// every empty cell's; P pauses and resumes; N is the hint button; Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo. Other Ctrl presses and other keys ask nothing (Escape and back are the
// screen's back key).
class PexiloMatchKeyboard {
public:
    static PexiloMatchKeyAction ActionOf(const Engine::KeyPress& press);
};
