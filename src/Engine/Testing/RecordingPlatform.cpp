/*
 * Notes requests to the platform without carrying them out; even refused URLs are recorded.
 */
#include "Engine/Testing/RecordingPlatform.h"

namespace Engine {

bool RecordingPlatform::OpenUrl(std::string_view url) {
    openedUrls.emplace_back(url);
    return openUrlSucceeds;
}

void RecordingPlatform::MoveToBackground() {
    ++backgroundCount;
}

}  // namespace Engine
