#pragma once
// Reading what a game run left behind: its log and output files, and the report tracker's queued events.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

std::string ReadFile(const std::filesystem::path& path);
std::vector<std::string> Lines(const std::string& text);

// One queued or delivered event, comparable across the game's log, its queue files and the server's records:
// name, client time and parameters.
std::string EventKey(const nlohmann::ordered_json& record);
// The events a run queued, from the report tracker's log line for each (batches left out).
std::vector<std::string> QueuedInLog(const std::string& log);

}  // namespace testing_support
