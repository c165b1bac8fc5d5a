#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// The asset files a build was shipped without and fetches while it runs (the web build's
// faces of a language): which are on their way and who waits for them. Whether a file is in
// place and how it is fetched are the platform's. A fetch may end at any moment (a browser's
// promise); the waiters hear of it only from Deliver(), which the main loop calls, so that
// a game never changes in the middle of a frame.
class AssetFetches {
public:
    // isPresent: whether the file (a path under the assets folder) can be read now;
    // startFetch: begins fetching it, to be answered through Arrived.
    AssetFetches(std::function<bool(const std::string& path)> isPresent,
                 std::function<void(const std::string& path)> startFetch)
        : isPresent_(std::move(isPresent)), startFetch_(std::move(startFetch)) {}

    // Calls done(true) at once when every file is in place. Otherwise fetches each missing
    // one that is not on its way already (one fetch for every request of a file), and
    // Deliver() answers once all of them have ended: true when every file is in place.
    void Request(std::vector<std::string> paths, std::function<void(bool ready)> done);
    // A fetch has ended; ok: its file is in place. Answered at the next Deliver().
    void Arrived(const std::string& path, bool ok);
    // From the main loop: counts the files that arrived (Resources::NoteAssetsArrived), then
    // answers the requests whose fetches have all ended.
    void Deliver();

    bool IsFetching(const std::string& path) const { return fetching_.contains(path); }

private:
    struct Waiter {
        std::vector<std::string> missing;
        std::function<void(bool)> done;
    };

    std::function<bool(const std::string&)> isPresent_;
    std::function<void(const std::string&)> startFetch_;
    std::set<std::string> fetching_;
    std::vector<std::pair<std::string, bool>> arrivals_;  // since the last Deliver
    std::vector<Waiter> waiters_;
};

}  // namespace Engine
