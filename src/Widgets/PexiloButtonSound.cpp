#include "Widgets/PexiloButtonSound.h"

#include "Managers/PexiloSoundManager.h"

void PlayButtonSound() {
    if (PexiloSoundManager::INSTANCE != nullptr) {
        PexiloSoundManager::INSTANCE->PlayButtonSound();
    }
}
