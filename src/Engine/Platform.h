#pragma once

#include <string_view>

struct SDL_Window;

namespace Engine {

// What the game asks of the device beyond files and sound.
class Platform {
public:
    virtual ~Platform() = default;
    // Opens a link in the system's browser or store; false if that failed.
    virtual bool OpenUrl(std::string_view url) = 0;
    // Sends the app behind the other apps without ending it.
    virtual void MoveToBackground() = 0;
    // Whether this is a development build (PEXILO_DEV_BUILD).
    virtual bool IsDevelopmentBuild() const = 0;
    // Whether the app may end with no moment left to save (a browser tab closed or
    // reloaded): what must survive is then saved as soon as it changes.
    virtual bool MayEndWithoutNotice() const { return false; }
};

// The platform through SDL: on Android the activity's moveTaskToBack, on desktop the
// window's minimise (nothing without a window, as in headless runs).
class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(SDL_Window* window = nullptr) : window_(window) {}

    bool OpenUrl(std::string_view url) override;
    void MoveToBackground() override;
    bool IsDevelopmentBuild() const override;
    bool MayEndWithoutNotice() const override;

private:
    SDL_Window* window_;
};

}  // namespace Engine
