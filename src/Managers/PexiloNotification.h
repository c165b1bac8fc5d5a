#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// A list of callbacks without arguments, called in the order they were added.
class PexiloNotification {
public:
    using Callback = std::function<void()>;
    // Returns a handle for Remove.
    int Add(Callback callback);
    void Remove(int handle);
    void Raise() const;
    std::size_t Count() const { return callbacks_.size(); }

private:
    std::vector<std::pair<int, Callback>> callbacks_;
    int next_ = 1;
};
