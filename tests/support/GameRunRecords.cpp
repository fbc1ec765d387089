/*
 * Turns the text a game run leaves behind into values a test can compare. A log is split into
 * lines, the lines that queue an event are picked out, and the JSON at their end is reduced to one
 * key string. The same key can be built from a record found elsewhere, so matching events is plain
 * string comparison.
 */
#include "tests/support/GameRunRecords.h"

#include <fstream>
#include <sstream>

namespace testing_support {

// Bytes come back unchanged, as the stream is binary. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string EventKey(const nlohmann::ordered_json& record) {
  // Copying from ordered_json into json sorts the members by name, so {"b":1,"a":2} and
  // {"a":2,"b":1} dump to the same text. Without it the key would depend on the order each writer
  // used.
  nlohmann::json params = record.value("extendParams", nlohmann::json::object());  // sorted keys
  // Missing members fall back to an empty name, time 0 and {}. A member of the wrong type makes
  // value() throw.
  return record.value("eventName", std::string()) + "@" + std::to_string(record.value("clientTime", 0ll)) +
         params.dump();
}

std::vector<std::string> QueuedInLog(const std::string& log) {
  static const std::string kMark = "VexoDataTracker: eventId:";
  std::vector<std::string> queued;
  for (const auto& line : Lines(log)) {
    const auto at = line.find(kMark);
    // 15 is the length of "batchTrackData,". The comma is part of the match, so an event whose
    // name merely begins that way is still kept.
    if (at == std::string::npos || line.compare(at + kMark.size(), 15, "batchTrackData,") == 0) continue;
    const auto params = line.find(", params:", at);
    if (params == std::string::npos) continue;
    // 9 is the length of ", params:", and the rest of the line must be one JSON value. With
    // exceptions off, a cut or malformed line parses to a discarded value, which is not an object
    // and is skipped below.
    const auto record = nlohmann::ordered_json::parse(line.substr(params + 9), nullptr, false);
    if (record.is_object()) queued.push_back(EventKey(record));
  }
  return queued;
}

}  // namespace testing_support
