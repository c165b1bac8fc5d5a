#pragma once

#include <string>
#include <vector>

#include "Engine/Audio.h"

namespace Engine {

// Records the clips played and the stops, and which clip would be sounding now.
class RecordingAudio final : public Audio {
public:
    std::vector<std::string> plays;
    int stopCount = 0;
    std::string playing;  // the last clip played, empty after Stop

    void Play(std::string_view clipName) override;
    void Stop() override;
};

}  // namespace Engine
