#include "Engine/AssetFetches.h"

#include <algorithm>

#include "Engine/Resources.h"

namespace Engine {

void AssetFetches::Request(std::vector<std::string> paths, std::function<void(bool)> done) {
    std::vector<std::string> missing;
    for (std::string& path : paths) {
        if (!isPresent_(path) && std::find(missing.begin(), missing.end(), path) == missing.end()) {
            missing.push_back(std::move(path));
        }
    }
    if (missing.empty()) {
        done(true);
        return;
    }
    for (const std::string& path : missing) {
        // A file whose last fetch failed is fetched again: the network may be back.
        if (fetching_.insert(path).second) {
            startFetch_(path);
        }
    }
    waiters_.push_back({std::move(missing), std::move(done)});
}

void AssetFetches::Arrived(const std::string& path, bool ok) {
    arrivals_.emplace_back(path, ok);
}

void AssetFetches::Deliver() {
    if (arrivals_.empty()) {
        return;
    }
    bool anyArrived = false;
    for (const auto& [path, ok] : std::exchange(arrivals_, {})) {
        fetching_.erase(path);
        anyArrived = anyArrived || ok;
    }
    if (anyArrived) {
        Resources::NoteAssetsArrived();
    }
    // Answered after they leave the list: an answer may ask for files again.
    std::vector<Waiter> answered;
    std::erase_if(waiters_, [&](Waiter& waiter) {
        const bool waiting = std::any_of(waiter.missing.begin(), waiter.missing.end(),
                                         [this](const std::string& p) { return IsFetching(p); });
        if (!waiting) {
            answered.push_back(std::move(waiter));
        }
        return !waiting;
    });
    for (Waiter& waiter : answered) {
        const bool ready = std::all_of(waiter.missing.begin(), waiter.missing.end(), isPresent_);
        waiter.done(ready);
    }
}

}  // namespace Engine
