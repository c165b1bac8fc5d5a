#pragma once

#include <vector>

namespace Engine {
class UiObject;
}

// A keyboard focus over a grid of buttons (a list is a grid of one column), in reading order.
// Each button holds a ring object of its own, hidden by the design; the focused button shows
// its ring once the focus is shown. Buttons hidden or taking no taps are passed over.
class PexiloKeyFocus {
public:
    // The rings, one per button, line by line; a ring's parent is its button. The focus
    // starts on the button at startIndex (or the nearest that takes taps), hidden.
    void SetRings(std::vector<Engine::UiObject*> rings, int columns = 1, int startIndex = 0);

    int Index() const { return index_; }
    bool IsShown() const { return shown_; }

    // Shows the ring; a focus left on a button that takes no taps goes to the nearest one
    // before it that does (the last tile of a shorter page), or else after it.
    void Show();
    // Moves by lines and columns (one of them -1 or 1) to the first button that way that
    // takes taps, within the grid; stays where there is none. A hidden focus is only shown,
    // so that the first press shows where it is.
    void Move(int dLine, int dCol);
    // Moves the focus to the button at index and shows it; nothing for an index out of the
    // grid or a button that takes no taps.
    void FocusOn(int index);
    // Presses the focused button as a tap does, and shows the focus; false when no button
    // takes taps.
    bool Press();
    // Shows the ring of the focused button and hides the others, after a change of which
    // buttons take taps.
    void Refresh();

private:
    bool Pressable(int index) const;
    // The focused button, or the nearest that takes taps; -1 for none.
    int NearestPressable() const;

    std::vector<Engine::UiObject*> rings_;
    int columns_ = 1;
    int index_ = 0;
    bool shown_ = false;
};
