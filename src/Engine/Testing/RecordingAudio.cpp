/*
 * Notes each clip and stop in public fields and plays no sound.
 */
#include "Engine/Testing/RecordingAudio.h"

namespace Engine {

void RecordingAudio::Play(std::string_view clipName) {
    plays.emplace_back(clipName);
    playing = clipName;
}

void RecordingAudio::Stop() {
    ++stopCount;
    playing.clear();
}

}  // namespace Engine
