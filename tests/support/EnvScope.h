/*
 * Set records a variable's present value before changing it, and the destructor plays those
 * records back, unsetting what did not exist before.
 */
#pragma once
// Sets or clears environment variables for one scope, restoring them after.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

class EnvScope {
public:
    EnvScope() = default;
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;
    void Set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        // Newest first, so a variable set twice ends at its oldest value: unset, then "1", then
        // "2" goes back to "1" and then to unset.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace qm::test
