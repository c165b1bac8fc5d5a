#include "Managers/PexiloSoundManager.h"

#include <exception>

#include "Engine/Audio.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Time.h"
#include "Engine/World.h"
#include "Managers/PexiloPrefsManager.h"

namespace {

// Slack for the float clock, so that presses the full interval apart are both heard.
constexpr float CLOCK_SLACK_SECS = 1e-4f;

}  // namespace

PexiloSoundManager* PexiloSoundManager::INSTANCE = nullptr;

void PexiloSoundManager::Start() {
    INSTANCE = this;
    Invoke([this] { StartDelayed(); }, START_DELAY_SECS);
}

void PexiloSoundManager::OnDestroy() {
    if (INSTANCE == this) {
        INSTANCE = nullptr;
    }
}

void PexiloSoundManager::StartDelayed() {
    audioChannelUI = Engine::World::Current().services.audio;
    soundClickButton = LoadClip(SOUND_CLICK_BUTTON);
}

std::optional<std::string> PexiloSoundManager::LoadClip(const char* resourceName) {
    Engine::Resources* resources = Engine::World::Current().services.resources;
    if (resources == nullptr || !resources->LoadSound(resourceName)) {
        Engine::LogWarning(std::string("Sound not found: ") + resourceName);
        return std::nullopt;
    }
    return std::string(resourceName);
}

bool PexiloSoundManager::IsSoundEnabled() const {
    return prefs_ != nullptr && prefs_->IsSoundEnabled();
}

void PexiloSoundManager::PlayButtonSound() {
    const float now = Engine::Time::realtimeSinceStartup();
    if (now + CLOCK_SLACK_SECS < lastPlayedButtonSoundTime + BUTTON_SOUND_MIN_INTERVAL_SECS) {
        return;
    }
    lastPlayedButtonSoundTime = now;
    PlaySound(soundClickButton, audioChannelUI);
}

void PexiloSoundManager::PlaySoundVictory() {
    if (!IsSoundEnabled()) {
        return;
    }
    if (!soundVictory) {
        soundVictory = LoadClip(SOUND_VICTORY);
    }
    PlaySound(soundVictory, audioChannelUI);
}

void PexiloSoundManager::PlaySound(const std::optional<std::string>& soundClip,
                                   Engine::Audio* refChannel) {
    if (audioChannelUI == nullptr) {
        return;
    }
    try {
        if (IsSoundEnabled() && soundClip && refChannel != nullptr) {
            refChannel->Play(*soundClip);
        }
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Sound except: ") + e.what());
    }
}
