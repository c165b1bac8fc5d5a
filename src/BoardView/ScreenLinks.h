#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// The names of the links a design left unset, joined by ", "; empty when every one is set.
// Screens check this at start and stay inert, logged, rather than fail on a null link later.
inline std::string UnsetLinkNames(
    std::initializer_list<std::pair<const char*, const void*>> links) {
    std::string missing;
    for (const auto& [name, value] : links) {
        if (value == nullptr) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }
    return missing;
}
