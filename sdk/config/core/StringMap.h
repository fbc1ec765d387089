#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace VexoGames::Utils {

// The SDK's string-to-string parameter map: entries keep their insertion order (the order in which they
// are written out as JSON), and a value may be absent, as an event parameter may be.
using StringMap = nlohmann::ordered_map<std::string, std::optional<std::string>>;

}  // namespace VexoGames::Utils
