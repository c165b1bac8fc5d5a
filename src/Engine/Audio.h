#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Resources;

// Sound effects on one output channel: playing a clip replaces the one playing.
class Audio {
public:
    virtual ~Audio() = default;
    // Plays a sound resource ("Sounds/button_press"); a missing clip is silent.
    virtual void Play(std::string_view clipName) = 0;
    virtual void Stop() = 0;
};

// Audio on SDL2_mixer. Clips are loaded once from the resources and kept by name. Without
// an audio device (no sound card, for one) it logs once and stays silent.
class MixerAudio final : public Audio {
public:
    explicit MixerAudio(Resources& resources);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Whether the audio device opened.
    bool IsOpen() const;
    void Play(std::string_view clipName) override;
    void Stop() override;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace Engine
