#include "Engine/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace Engine {
namespace {

struct NamedKey {
    const char* name;
    SDL_Keycode code;
};

constexpr std::array<NamedKey, 18> SPECIAL_KEYS{{
    {"back", SDLK_AC_BACK},
    {"escape", SDLK_ESCAPE},
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"return", SDLK_RETURN},
    {"space", SDLK_SPACE},
    {"backspace", SDLK_BACKSPACE},
    {"delete", SDLK_DELETE},
    {"tab", SDLK_TAB},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"0", SDLK_0},
    {"0", SDLK_KP_0},
    {"return", SDLK_KP_ENTER},
}};

constexpr std::string_view SHIFT_PREFIX = "shift";
constexpr std::string_view CTRL_PREFIX = "ctrl";

// The name scripts and the game use for a key, or empty for keys we do not name.
std::string KeyName(SDL_Keycode code, SDL_Scancode scancode) {
    for (const NamedKey& k : SPECIAL_KEYS) {
        if (k.code == code) {
            return k.name;
        }
    }
    if (code >= SDLK_1 && code <= SDLK_9) {
        return std::string(1, static_cast<char>('1' + (code - SDLK_1)));
    }
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        return std::string(1, static_cast<char>('1' + (code - SDLK_KP_1)));
    }
    if (code >= SDLK_a && code <= SDLK_z) {
        return std::string(1, static_cast<char>('a' + (code - SDLK_a)));
    }
    // Layouts whose number row gives other characters unshifted (AZERTY's "&" over the 1)
    // still give the digit of the key's place.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    }
    if (scancode == SDL_SCANCODE_0) {
        return "0";
    }
    return {};
}

}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

bool Input::IsKeyName(std::string_view name) {
    for (const NamedKey& k : SPECIAL_KEYS) {
        if (name == k.name) {
            return true;
        }
    }
    return name.size() == 1 && (std::isdigit(static_cast<unsigned char>(name[0])) ||
                                (name[0] >= 'a' && name[0] <= 'z'));
}

std::string KeyPress::ToString() const {
    std::string text;
    if (ctrl) {
        text.append(CTRL_PREFIX).push_back('+');
    }
    if (shift) {
        text.append(SHIFT_PREFIX).push_back('+');
    }
    return text + name;
}

std::optional<KeyPress> KeyPress::Parse(std::string_view text, std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<KeyPress> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    KeyPress press;
    std::string_view rest = text;
    // Every part before the last '+' is a modifier; the last one is the name.
    for (std::size_t plus = rest.find('+'); plus != std::string_view::npos; plus = rest.find('+')) {
        const std::string_view modifier = rest.substr(0, plus);
        bool* flag = modifier == SHIFT_PREFIX  ? &press.shift
                     : modifier == CTRL_PREFIX ? &press.ctrl
                                               : nullptr;
        if (flag == nullptr) {
            return fail("unknown modifier '" + std::string(modifier) + "' in key '" +
                        std::string(text) + "'");
        }
        if (*flag) {
            return fail("modifier '" + std::string(modifier) + "' given twice in key '" +
                        std::string(text) + "'");
        }
        *flag = true;
        rest.remove_prefix(plus + 1);
    }
    if (!Input::IsKeyName(rest)) {
        return fail("unknown key '" + std::string(rest.empty() ? text : rest) + "'");
    }
    press.name = std::string(rest);
    return press;
}

bool Input::GetKeyDown(std::string_view name) const {
    return std::any_of(keyPresses_.begin(), keyPresses_.end(),
                       [name](const KeyPress& press) { return press.name == name; });
}

void Input::BeginFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    mouseDown_ = false;
    mouseUp_ = false;
    backDown_ = false;
    keyPresses_.clear();
}

Touch* Input::FindTouch(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

void Input::InjectTouchDown(int fingerId, Vec2 position) {
    if (Touch* existing = FindTouch(fingerId)) {
        existing->position = position;
        existing->deltaPosition = {};
        existing->phase = TouchPhase::Began;
        return;
    }
    touches_.push_back({fingerId, position, {}, TouchPhase::Began});
}

void Input::InjectTouchMove(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (t == nullptr) {
        return;
    }
    t->deltaPosition = t->deltaPosition + (position - t->position);
    t->position = position;
    if (t->phase != TouchPhase::Began) {
        t->phase = TouchPhase::Moved;
    }
}

void Input::InjectTouchUp(int fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    if (t == nullptr) {
        return;
    }
    t->deltaPosition = t->deltaPosition + (position - t->position);
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void Input::InjectMouseDown(Vec2 position) {
    mousePosition_ = position;
    mouseDown_ = true;
    mouseHeld_ = true;
}

void Input::InjectMouseMove(Vec2 position) {
    mousePosition_ = position;
}

void Input::InjectMouseUp(Vec2 position) {
    mousePosition_ = position;
    mouseUp_ = true;
    mouseHeld_ = false;
}

bool Input::InjectKey(std::string_view text) {
    const std::optional<KeyPress> press = KeyPress::Parse(text);
    if (!press) {
        return false;
    }
    InjectKey(*press);
    return true;
}

void Input::InjectKey(const KeyPress& press) {
    keyPresses_.push_back(press);
    if (press.name == "back" || press.name == "escape") {
        backDown_ = true;
    }
}

void Input::HandleSdlEvent(const SDL_Event& event, Vec2 screenSize, Vec2 windowSize) {
    const float toPixelsX = windowSize.x > 0 ? screenSize.x / windowSize.x : 1.0f;
    const float toPixelsY = windowSize.y > 0 ? screenSize.y / windowSize.y : 1.0f;
    const auto fromWindow = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * toPixelsX,
                    screenSize.y - static_cast<float>(y) * toPixelsY};
    };
    const auto fromFinger = [&](float x, float y) {
        return Vec2{x * screenSize.x, (1.0f - y) * screenSize.y};
    };
    switch (event.type) {
        case SDL_FINGERDOWN:
            InjectTouchDown(static_cast<int>(event.tfinger.fingerId),
                            fromFinger(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            InjectTouchMove(static_cast<int>(event.tfinger.fingerId),
                            fromFinger(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            InjectTouchUp(static_cast<int>(event.tfinger.fingerId),
                          fromFinger(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; those are dropped.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                InjectMouseDown(fromWindow(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                InjectMouseUp(fromWindow(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                InjectMouseMove(fromWindow(event.motion.x, event.motion.y));
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0) {
                std::string name = KeyName(event.key.keysym.sym, event.key.keysym.scancode);
                if (!name.empty()) {
                    const Uint16 mod = event.key.keysym.mod;
                    InjectKey(KeyPress{std::move(name), (mod & KMOD_SHIFT) != 0,
                                       (mod & (KMOD_CTRL | KMOD_GUI)) != 0});
                }
            }
            break;
        default:
            break;
    }
}

bool Input::PollFrameEvents(const std::function<void(const SDL_Event&)>& handle) {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event) != 0) {
        any = true;
        handle(event);
        const bool press =
            event.type == SDL_FINGERDOWN ||
            (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID &&
             event.button.button == SDL_BUTTON_LEFT);
        if (press) {
            break;
        }
    }
    return any;
}

}  // namespace Engine
