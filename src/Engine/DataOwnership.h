#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// Whether this run of the game may write its data folder. One run at a time writes it, so
// that two copies of the game on one folder never replace each other's saves: the other
// reads, plays and keeps its changes in memory until it holds the folder.
class DataOwnership {
public:
    virtual ~DataOwnership() = default;

    virtual bool IsHeld() const = 0;
    // Tries to take the folder while another run holds it; answers whether this run holds it
    // now. A success tells the listeners.
    virtual bool TryTake() = 0;
    // Called with the new state whenever this run takes the folder or gives it up (a browser
    // tab asked for it by another). Answers a handle for RemoveListener.
    int AddListener(std::function<void(bool held)> listener) {
        listeners_.emplace_back(++lastListener_, std::move(listener));
        return lastListener_;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
    }
    // Whether this run can ask the one that holds the folder to let it go (browser tabs: the
    // holder writes what it has and lets go); a desktop copy can only wait for the other's end.
    virtual bool CanAskForFolder() const { return false; }
    // Asks for the folder; the taken listener follows once the holder has let go.
    virtual void AskForFolder() {}

protected:
    void NotifyChanged(bool held) const {
        const auto listeners = listeners_;  // a listener may remove itself
        for (const auto& [handle, listener] : listeners) {
            listener(held);
        }
    }

private:
    std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
    int lastListener_ = 0;
};

// An advisory lock (flock) on a file in the folder. The kernel lets it go when the process
// ends however it ends, so a killed game never leaves its folder locked.
class FolderLock final : public DataOwnership {
public:
    static constexpr const char* FILE_NAME = "data_folder.lock";

    // Tries to take the lock at once; a folder where the lock file cannot even be made (read
    // only, missing) counts as held: then the saves fail on their own and say why.
    explicit FolderLock(const std::string& folder);
    ~FolderLock() override;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool IsHeld() const override { return held_; }
    bool TryTake() override;

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace Engine
