#pragma once

#include <functional>
#include <string>

namespace Engine {

// Whether this run of the game may write its data folder. One run at a time writes it, so
// that two copies of the game on one folder never replace each other's saves: the other
// reads, plays and keeps its changes in memory until it holds the folder.
class DataOwnership {
public:
    virtual ~DataOwnership() = default;

    virtual bool IsHeld() const = 0;
    // Tries to take the folder while another run holds it; answers whether this run holds it
    // now. The first success calls the taken listener.
    virtual bool TryTake() = 0;
    // Called when a run that did not hold the folder takes it.
    void SetTakenListener(std::function<void()> listener) { taken_ = std::move(listener); }
    // Whether this run can ask the one that holds the folder to let it go (browser tabs: the
    // holder writes what it has and lets go); a desktop copy can only wait for the other's end.
    virtual bool CanAskForFolder() const { return false; }
    // Asks for the folder; the taken listener follows once the holder has let go.
    virtual void AskForFolder() {}

protected:
    void NotifyTaken() const {
        if (taken_) {
            taken_();
        }
    }

private:
    std::function<void()> taken_;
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
