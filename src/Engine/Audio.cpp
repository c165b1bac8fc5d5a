#include "Engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {
namespace {

// Every clip plays on this channel, so a new clip cuts the one playing.
constexpr int CHANNEL = 0;

}  // namespace

struct MixerAudio::Device {
    explicit Device(Resources& from) : resources(from) {}

    Resources& resources;
    bool subsystem = false;  // SDL's audio subsystem was started by us
    bool mixerInit = false;  // Mix_Init succeeded for some decoder
    bool open = false;       // Mix_OpenAudio succeeded
    // Decoded clips by name; null for a clip that is missing or cannot be decoded, so that
    // it is reported once.
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;

    Mix_Chunk* Load(std::string_view name) {
        const auto data = resources.LoadSound(name);
        if (!data) {
            LogWarning("Sound not found: " + std::string(name));
            return nullptr;
        }
        SDL_RWops* memory = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        Mix_Chunk* chunk = memory != nullptr ? Mix_LoadWAV_RW(memory, 1) : nullptr;
        if (chunk == nullptr) {
            LogError("Cannot decode the sound " + std::string(name) + ": " + Mix_GetError());
        }
        return chunk;
    }
};

MixerAudio::MixerAudio(Resources& resources) : device_(std::make_unique<Device>(resources)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogError(std::string("No audio device, the game stays silent: ") + SDL_GetError());
        return;
    }
    device_->subsystem = true;
#ifndef PEXILO_MIXER_WAV_ONLY
    // A mixer built from third_party/ (web, Android) reads WAV only, which needs no decoder.
    device_->mixerInit = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
    if (!device_->mixerInit) {
        LogWarning(std::string("No Ogg Vorbis decoder: ") + Mix_GetError());
    }
#endif
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogError(std::string("Cannot open the audio device, the game stays silent: ") +
                 Mix_GetError());
        return;
    }
    Mix_AllocateChannels(1);
    device_->open = true;
}

MixerAudio::~MixerAudio() {
    if (device_->open) {
        Mix_HaltChannel(-1);
        for (const auto& [name, chunk] : device_->chunks) {
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
    }
    if (device_->mixerInit) {
        Mix_Quit();
    }
    if (device_->subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerAudio::IsOpen() const {
    return device_->open;
}

void MixerAudio::Play(std::string_view clipName) {
    if (!device_->open) {
        return;
    }
    auto it = device_->chunks.find(clipName);
    if (it == device_->chunks.end()) {
        it = device_->chunks.emplace(std::string(clipName), device_->Load(clipName)).first;
    }
    if (it->second != nullptr && Mix_PlayChannel(CHANNEL, it->second, 0) < 0) {
        LogWarning("Cannot play the sound " + std::string(clipName) + ": " + Mix_GetError());
    }
}

void MixerAudio::Stop() {
    if (device_->open) {
        Mix_HaltChannel(CHANNEL);
    }
}

}  // namespace Engine
