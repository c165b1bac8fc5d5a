#include <SDL.h>
#include <gtest/gtest.h>

#include "Engine/Input.h"

using Engine::Input;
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
    Input in;
    in.BeginFrame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_KP_7;
    in.HandleSdlEvent(e, SCREEN, WINDOW);
    EXPECT_TRUE(in.GetKeyDown("7"));
    EXPECT_FALSE(in.InjectKey("f13"));
}
