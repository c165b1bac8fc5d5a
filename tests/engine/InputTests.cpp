#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Engine/Input.h"

using Engine::Input;
using Engine::KeyPress;
using Engine::TouchPhase;
using Engine::Vec2;

namespace {

const Vec2 SCREEN{1080, 1920};
const Vec2 WINDOW{540, 960};  // a high-density display: two pixels per window unit

SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 3;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event KeyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE,
                  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

TEST(Input, TouchPhasesFromFrameToFrame) {
    Input in;
    in.BeginFrame();
    in.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.25f, 0.75f), SCREEN, WINDOW);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).position, (Vec2{270, 480}));  // origin bottom left, y up

    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.HandleSdlEvent(Finger(SDL_FINGERMOTION, 0.5f, 0.75f), SCREEN, WINDOW);
    in.HandleSdlEvent(Finger(SDL_FINGERMOTION, 0.5f, 0.5f), SCREEN, WINDOW);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{270, 480}));  // both moves of the frame

    in.BeginFrame();
    in.HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f), SCREEN, WINDOW);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{0, 0}));
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, TouchesDoNotArriveAsMousePresses) {
    Input in;
    in.BeginFrame();
    in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), SCREEN, WINDOW);
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, 0), SCREEN, WINDOW);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{200, 1520}));  // window units to pixels, y flipped
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));  // held
    in.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 100, 200, 0), SCREEN, WINDOW);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonDown(1));
}

TEST(Input, BackKeyIsEscapeOrAndroidBackForOneFrame) {
    for (const SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input in;
        in.BeginFrame();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        in.HandleSdlEvent(e, SCREEN, WINDOW);
        EXPECT_TRUE(in.BackKeyDown());
        in.BeginFrame();
        EXPECT_FALSE(in.BackKeyDown());
        e.key.repeat = 1;  // a held key repeats; that is no new press
        in.HandleSdlEvent(e, SCREEN, WINDOW);
        EXPECT_FALSE(in.BackKeyDown());
    }
}

TEST(Input, KeyEventsBecomePressesWithTheirModifiers) {
    struct Case {
        SDL_Keycode code;
        Uint16 mod;
        SDL_Scancode scancode;
        const char* press;  // as KeyPress::ToString writes it; empty for no press
    };
    const Case cases[] = {
        {SDLK_5, KMOD_NONE, SDL_SCANCODE_5, "5"},
        {SDLK_5, KMOD_LSHIFT, SDL_SCANCODE_5, "shift+5"},
        {SDLK_KP_5, KMOD_NONE, SDL_SCANCODE_KP_5, "5"},
        {SDLK_KP_0, KMOD_NUM, SDL_SCANCODE_KP_0, "0"},  // num lock is no modifier
        {SDLK_KP_ENTER, KMOD_NONE, SDL_SCANCODE_KP_ENTER, "return"},
        {SDLK_z, KMOD_LCTRL, SDL_SCANCODE_Z, "ctrl+z"},
        {SDLK_z, KMOD_RGUI, SDL_SCANCODE_Z, "ctrl+z"},  // the Mac's Command key
        {SDLK_z, KMOD_RCTRL | KMOD_RSHIFT | KMOD_CAPS, SDL_SCANCODE_Z, "ctrl+shift+z"},
        {SDLK_y, KMOD_LCTRL | KMOD_LALT, SDL_SCANCODE_Y, "ctrl+y"},
        {SDLK_LEFT, KMOD_NONE, SDL_SCANCODE_LEFT, "left"},
        {SDLK_PAGEDOWN, KMOD_NONE, SDL_SCANCODE_PAGEDOWN, "pagedown"},
        {SDLK_HOME, KMOD_NONE, SDL_SCANCODE_HOME, "home"},
        {SDLK_END, KMOD_LSHIFT, SDL_SCANCODE_END, "shift+end"},
        {SDLK_TAB, KMOD_LSHIFT, SDL_SCANCODE_TAB, "shift+tab"},
        // AZERTY: the key over the 1 gives "&" unshifted; it still writes a 1.
        {SDLK_AMPERSAND, KMOD_NONE, SDL_SCANCODE_1, "1"},
        {SDLK_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_LSHIFT, ""},  // a modifier alone
        {SDLK_F13, KMOD_NONE, SDL_SCANCODE_F13, ""},
    };
    for (const Case& c : cases) {
        Input in;
        in.BeginFrame();
        in.HandleSdlEvent(KeyDown(c.code, c.mod, c.scancode), SCREEN, WINDOW);
        const std::string expected = c.press;
        if (expected.empty()) {
            EXPECT_TRUE(in.KeyPresses().empty()) << SDL_GetKeyName(c.code);
            continue;
        }
        ASSERT_EQ(in.KeyPresses().size(), 1u) << expected;
        EXPECT_EQ(in.KeyPresses()[0].ToString(), expected);
        EXPECT_EQ(KeyPress::Parse(expected), in.KeyPresses()[0]);
        EXPECT_TRUE(in.GetKeyDown(in.KeyPresses()[0].name)) << expected;
    }
}

TEST(Input, PressesOfAFrameComeInOrderAndEndWithIt) {
    Input in;
    in.BeginFrame();
    in.HandleSdlEvent(KeyDown(SDLK_3, KMOD_LSHIFT), SCREEN, WINDOW);
    ASSERT_TRUE(in.InjectKey("ctrl+shift+z"));
    in.HandleSdlEvent(KeyDown(SDLK_ESCAPE, KMOD_LSHIFT), SCREEN, WINDOW);
    ASSERT_EQ(in.KeyPresses().size(), 3u);
    EXPECT_EQ(in.KeyPresses()[0], (KeyPress{"3", true, false}));
    EXPECT_EQ(in.KeyPresses()[1], (KeyPress{"z", true, true}));
    EXPECT_TRUE(in.GetKeyDown("3"));  // whatever the modifiers
    EXPECT_FALSE(in.GetKeyDown("shift+3"));
    EXPECT_TRUE(in.BackKeyDown());  // Escape with Shift is still the back key
    in.BeginFrame();
    EXPECT_TRUE(in.KeyPresses().empty());
    EXPECT_FALSE(in.GetKeyDown("3"));
    EXPECT_FALSE(in.BackKeyDown());
}

TEST(Input, KeyTextsWithModifiers) {
    struct Case {
        const char* text;
        std::optional<KeyPress> press;
        const char* error;
    };
    const Case cases[] = {
        {"left", KeyPress{"left", false, false}, ""},
        {"0", KeyPress{"0", false, false}, ""},
        {"shift+5", KeyPress{"5", true, false}, ""},
        {"ctrl+z", KeyPress{"z", false, true}, ""},
        {"shift+ctrl+z", KeyPress{"z", true, true}, ""},
        {"ctrl+shift+pageup", KeyPress{"pageup", true, true}, ""},
        {"f13", std::nullopt, "unknown key 'f13'"},
        {"Z", std::nullopt, "unknown key 'Z'"},
        {"ctrl+", std::nullopt, "unknown key 'ctrl+'"},
        {"alt+z", std::nullopt, "unknown modifier 'alt' in key 'alt+z'"},
        {"+z", std::nullopt, "unknown modifier '' in key '+z'"},
        {"ctrl+shift+ctrl+z", std::nullopt, "modifier 'ctrl' given twice in key"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(KeyPress::Parse(c.text, &error), c.press) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        Input in;
        EXPECT_EQ(in.InjectKey(c.text), c.press.has_value()) << c.text;
        EXPECT_EQ(in.KeyPresses().size(), c.press ? 1u : 0u) << c.text;
    }
}

// A quick tap comes down and up before the frame looks: the frame that sees it go down ends its
// events there, and the release waits for the next, so that a button sees both.
TEST(Input, AFrameEndsItsEventsAtAPressSoThatItsReleaseComesNext) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event e :
         {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), Finger(SDL_FINGERUP, 0.5f, 0.5f), KeyDown(SDLK_a),
          MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0), MouseButton(SDL_MOUSEBUTTONUP, 10, 10, 0)}) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    Input input;
    const auto frame = [&] {
        input.BeginFrame();
        return Input::PollFrameEvents(
            [&](const SDL_Event& e) { input.HandleSdlEvent(e, SCREEN, WINDOW); });
    };

    ASSERT_TRUE(frame());
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    ASSERT_TRUE(frame());
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetKeyDown("a"));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));

    ASSERT_TRUE(frame());
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(frame());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
