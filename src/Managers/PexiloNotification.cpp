#include "Managers/PexiloNotification.h"

int PexiloNotification::Add(Callback callback) {
    const int handle = next_++;
    callbacks_.emplace_back(handle, std::move(callback));
    return handle;
}

void PexiloNotification::Remove(int handle) {
    std::erase_if(callbacks_, [handle](const auto& entry) { return entry.first == handle; });
}

void PexiloNotification::Raise() const {
    // A copy, so that a callback may add or remove callbacks.
    const auto callbacks = callbacks_;
    for (const auto& [handle, callback] : callbacks) {
        callback();
    }
}
