#pragma once

#include <optional>
#include <string>

#include "Engine/Component.h"

namespace Engine {
class Audio;
}
class PexiloPrefsManager;

// The sound player on the persistent holder object: the button click and the victory sound,
// on the one audio channel (a new sound cuts the one playing), only while the player's sound
// preference is on (silent while it is given no preferences). It becomes INSTANCE when it starts;
// its channel and click clip come 0.1 s later, and until then every request is silent.
//
// A clip is the name of a sound resource; loading it checks that the resource exists (a
// missing one leaves the clip empty and its requests silent), and the engine's audio decodes
// and keeps it on its first play.
class PexiloSoundManager : public Engine::Component {
public:
    static constexpr const char* SOUND_CLICK_BUTTON = "Sounds/button_press";
    static constexpr const char* SOUND_VICTORY = "Sounds/win_sound";
    static constexpr float START_DELAY_SECS = 0.1f;
    // A click closer than this to the last one is dropped.
    static constexpr float BUTTON_SOUND_MIN_INTERVAL_SECS = 0.3f;

    static PexiloSoundManager* INSTANCE;
    const char* TypeName() const override { return "PexiloSoundManager"; }

    void Start() override;
    void OnDestroy() override;

    // The preferences that say whether sound is on; none silences every request.
    void UsePrefs(const PexiloPrefsManager* prefs) { prefs_ = prefs; }
    const PexiloPrefsManager* UsedPrefs() const { return prefs_; }

    // The click, at most once per BUTTON_SOUND_MIN_INTERVAL_SECS. A request that passes
    // that guard opens a new interval even when nothing is heard (sound off, no channel).
    void PlayButtonSound();
    // The victory sound, loaded on first use.
    void PlaySoundVictory();

    // Real-time clock reading of the last click request that passed the repeat guard.
    float LastPlayedButtonSoundTime() const { return lastPlayedButtonSoundTime; }
    // Whether the delayed start has run and found the engine's audio.
    bool HasChannel() const { return audioChannelUI != nullptr; }

private:
    void StartDelayed();
    void PlaySound(const std::optional<std::string>& soundClip, Engine::Audio* refChannel);
    bool IsSoundEnabled() const;
    static std::optional<std::string> LoadClip(const char* resourceName);

    const PexiloPrefsManager* prefs_ = nullptr;
    Engine::Audio* audioChannelUI = nullptr;
    std::optional<std::string> soundClickButton;
    std::optional<std::string> soundVictory;
    float lastPlayedButtonSoundTime = 0.0f;
};
