#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Math.h"

union SDL_Event;

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

// One finger on the screen this frame, in screen pixels (origin bottom left, y up).
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// A key that went down, by name ("1" ... "9", "0", "a" ... "z", "left", "return", ...), with
// the modifiers held. Keypad digits have the names of the top row's; the Mac's Command key
// counts as Ctrl.
struct KeyPress {
    std::string name;
    bool shift = false;
    bool ctrl = false;

    bool operator==(const KeyPress&) const = default;

    // "ctrl+shift+z": the modifiers held, then the name.
    std::string ToString() const;
    // Reads modifier prefixes and a name joined by '+' ("shift+5", "ctrl+shift+z", "left"),
    // modifiers in any order. None for an unknown name or modifier, or one given twice;
    // error then says which.
    static std::optional<KeyPress> Parse(std::string_view text, std::string* error = nullptr);
};

// This frame's input: touches with their phases, mouse button 0, and keys that went down.
// Touches never arrive as mouse presses too.
class Input {
public:
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& Touches() const { return touches_; }

    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
    Vec2 mousePosition() const { return mousePosition_; }

    // The back key (Android back, Escape on desktop) went down this frame.
    bool BackKeyDown() const { return backDown_; }
    // A named key went down this frame, with or without modifiers.
    bool GetKeyDown(std::string_view name) const;
    // This frame's key presses in the order they came.
    const std::vector<KeyPress>& KeyPresses() const { return keyPresses_; }

    // Ends the previous frame: finished touches leave, the rest become stationary, and
    // this frame's presses and keys are cleared.
    void BeginFrame();

    // Platform events. screenSize is the drawable size in pixels, windowSize the size in
    // window coordinates (they differ on high-density displays).
    void HandleSdlEvent(const SDL_Event& event, Vec2 screenSize, Vec2 windowSize);
    // Takes one frame's events from SDL's queue, in order, through `handle`; answers whether
    // there were any. A finger or the mouse button going down ends the frame's events: the
    // rest wait in the queue for the next frame, so that a quick tap, down and up before the
    // frame looks, is seen going down in one frame and up in the next, as a button needs it.
    static bool PollFrameEvents(const std::function<void(const SDL_Event&)>& handle);

    // Injection by scripts and tests, in screen pixels (origin bottom left).
    void InjectTouchDown(int fingerId, Vec2 position);
    void InjectTouchMove(int fingerId, Vec2 position);
    void InjectTouchUp(int fingerId, Vec2 position);
    void InjectMouseDown(Vec2 position);
    void InjectMouseMove(Vec2 position);
    void InjectMouseUp(Vec2 position);
    // A key going down by name, with modifier prefixes as KeyPress::Parse reads them
    // ("ctrl+z"); "back" and "escape" also set the back key. False if the text does not
    // parse.
    bool InjectKey(std::string_view text);
    void InjectKey(const KeyPress& press);

    // Whether a key name is known.
    static bool IsKeyName(std::string_view name);

private:
    Touch* FindTouch(int fingerId);

    std::vector<Touch> touches_;
    bool mouseDown_ = false;
    bool mouseHeld_ = false;
    bool mouseUp_ = false;
    Vec2 mousePosition_;
    bool backDown_ = false;
    std::vector<KeyPress> keyPresses_;
};

}  // namespace Engine
