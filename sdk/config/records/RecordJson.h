#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"

// Records map to JSON by exact field name: an absent (or null) key keeps the constructor's value, unknown
// keys are ignored, and a value of the wrong type fails the whole document with a message that names the key.
// nlohmann's own conversions are too lenient for that (a boolean reads as a number), hence these readers.
namespace VexoGames::Config {

using Json = nlohmann::json;

class RecordError : public std::runtime_error {
 public:
  RecordError(std::string path, const std::string& problem)
      : std::runtime_error(path.empty() ? problem : path + ": " + problem),
        path_(std::move(path)),
        problem_(problem) {}
  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string path_;
  std::string problem_;
};

namespace record_json {

[[noreturn]] void Mismatch(const Json& value, const char* expected);
std::string JoinPath(std::string_view outer, std::string_view inner);

void Read(const Json& value, bool& out);
void Read(const Json& value, int& out);
void Read(const Json& value, long long& out);
void Read(const Json& value, float& out);
void Read(const Json& value, double& out);
void Read(const Json& value, std::string& out);
// A record kept as plain JSON.
inline void Read(const Json& value, Json& out) {
  out = value;
}

template <class T>
void Read(const Json& value, std::vector<T>& out);
template <class T>
void Read(const Json& value, std::optional<T>& out);

// Any record (or enumeration) with a from_json found by argument-dependent lookup.
template <class T>
requires requires(const Json& j, T& t) {
  from_json(j, t);
}
void Read(const Json& value, T& out) {
  if constexpr (std::is_class_v<T>)
    if (!value.is_object()) Mismatch(value, "an object");
  from_json(value, out);
}

template <class T>
void Read(const Json& value, std::vector<T>& out) {
  if (!value.is_array()) Mismatch(value, "an array");
  std::vector<T> items;
  items.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    T item{};
    try {
      Read(value[i], item);
    } catch (const RecordError& e) {
      throw RecordError(JoinPath("[" + std::to_string(i) + "]", e.path()), e.problem());
    }
    items.push_back(std::move(item));
  }
  out = std::move(items);
}

template <class T>
void Read(const Json& value, std::optional<T>& out) {
  if (value.is_null()) {
    out.reset();
    return;
  }
  T item{};
  Read(value, item);
  out = std::move(item);
}

template <class T>
void Write(Json& slot, const T& value) {
  slot = value;
}
template <class T>
void Write(Json& slot, const std::optional<T>& value) {
  if (value)
    slot = *value;
  else
    slot = nullptr;
}

}  // namespace record_json

// Reads `key` of the object into `field` when present and not null.
template <class T>
void ReadField(const Json& object, const char* key, T& field) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  try {
    record_json::Read(*it, field);
  } catch (const RecordError& e) {
    throw RecordError(record_json::JoinPath(key, e.path()), e.problem());
  }
}

template <class T>
void WriteField(Json& object, const char* key, const T& field) {
  record_json::Write(object[key], field);
}

// A record's mapping in both directions from one list of its fields: `fields(record, field)` calls
// `field(key, member)` for every field, in declaration order.
template <class T, class Fields>
void ReadFields(const Json& object, T& record, Fields fields) {
  fields(record, [&](const char* key, auto& field) { ReadField(object, key, field); });
}

template <class T, class Fields>
void WriteFields(Json& object, const T& record, Fields fields) {
  object = Json::object();
  fields(record, [&](const char* key, const auto& field) { WriteField(object, key, field); });
}

// Reads a whole JSON value into a record built with its constructor; throws RecordError.
template <class T>
T ReadRecord(const Json& value) {
  T record{};
  record_json::Read(value, record);
  return record;
}

template <class T>
struct Parsed {
  std::optional<T> record;
  std::string error;  // empty when the record was read
  explicit operator bool() const { return record.has_value(); }
};

// Parses a document into a record; never throws: a syntax error or a type mismatch comes back in `error`.
template <class T>
Parsed<T> ParseRecord(std::string_view text) {
  Parsed<T> result;
  try {
    result.record = ReadRecord<T>(engine::ParseJson<Json>(text));
  } catch (const Json::exception& e) {
    result.error = e.what();
  } catch (const RecordError& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace VexoGames::Config
