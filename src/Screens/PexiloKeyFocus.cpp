/*
 * Keeps one index into a list of rings laid out in lines of columns_, and shows at most one ring.
 * Whether a button takes taps is worked out afresh on each query and not stored, so a change of
 * buttons needs only a Refresh. Refresh corrects the index first and then switches the rings.
 */
#include "Screens/PexiloKeyFocus.h"

#include "Engine/Components.h"
#include "Engine/UiObject.h"

namespace {

Engine::Button* ButtonOf(Engine::UiObject* ring) {
    Engine::UiObject* button = ring != nullptr ? ring->Parent() : nullptr;
    return button != nullptr ? button->GetComponent<Engine::Button>() : nullptr;
}

}  // namespace

void PexiloKeyFocus::SetRings(std::vector<Engine::UiObject*> rings, int columns, int startIndex) {
    rings_ = std::move(rings);
    columns_ = columns > 0 ? columns : 1;
    index_ = startIndex >= 0 && startIndex < static_cast<int>(rings_.size()) ? startIndex : 0;
    shown_ = false;
    Refresh();
}

bool PexiloKeyFocus::Pressable(int index) const {
    if (index < 0 || index >= static_cast<int>(rings_.size())) {
        return false;
    }
    const Engine::Button* button = ButtonOf(rings_[static_cast<std::size_t>(index)]);
    return button != nullptr && button->interactable && button->onClick &&
           button->gameObject().ActiveInHierarchy();
}

int PexiloKeyFocus::NearestPressable() const {
    for (int i = index_; i >= 0; --i) {
        if (Pressable(i)) {
            return i;
        }
    }
    for (int i = index_ + 1; i < static_cast<int>(rings_.size()); ++i) {
        if (Pressable(i)) {
            return i;
        }
    }
    return -1;
}

void PexiloKeyFocus::Show() {
    shown_ = true;
    Refresh();
}

void PexiloKeyFocus::Move(int dLine, int dCol) {
    if (!shown_) {
        Show();
        return;
    }
    // A move of (0, 0) would loop forever on a button that takes no taps.
    if (dLine != 0 || dCol != 0) {
        int line = index_ / columns_ + dLine;
        int col = index_ % columns_ + dCol;
        for (; line >= 0 && col >= 0 && col < columns_; line += dLine, col += dCol) {
            const int i = line * columns_ + col;
            if (i >= static_cast<int>(rings_.size())) {
                break;
            }
            if (Pressable(i)) {
                index_ = i;
                break;
            }
        }
    }
    Refresh();
}

void PexiloKeyFocus::FocusOn(int index) {
    if (!Pressable(index)) {
        return;
    }
    index_ = index;
    Show();
}

bool PexiloKeyFocus::Press() {
    // Show may shift the index to another button, so the test and the click have to follow it.
    Show();
    if (!Pressable(index_)) {
        return false;
    }
    ButtonOf(rings_[static_cast<std::size_t>(index_)])->OnPointerClick({});
    return true;
}

void PexiloKeyFocus::Refresh() {
    // A result of -1 is dropped, so that index_ never becomes negative.
    if (const int nearest = NearestPressable(); nearest >= 0) {
        index_ = nearest;
    }
    for (std::size_t i = 0; i < rings_.size(); ++i) {
        if (rings_[i] != nullptr) {
            rings_[i]->SetActive(shown_ && static_cast<int>(i) == index_);
        }
    }
}
