/*
 * Converts the tracking records to and from JSON through the to_json and from_json functions that
 * nlohmann's library finds by argument type. Reading is lenient about absence: a missing or null
 * field leaves the record's value as it was. It is strict about shape: an answer that is not an
 * object, or a value that cannot be converted, throws type_error.
 */
#include "sdk/tracking/VexoDataRecords.h"

#include <limits>
#include <string>
#include <type_traits>

using nlohmann::ordered_json;

namespace {

template <class T>
void Read(const ordered_json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  // A server number beyond the field's range (1e300 for an int) must fail, not convert: that is undefined.
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    if (it->is_number_float()) {
      const double v = it->get<double>();
      // The upper bound is written as minus the minimum because that is a power of two and exact
      // as a double, while the maximum of a 64-bit type would be rounded up. For a 32-bit int,
      // 2147483647.5 passes and is cut to 2147483647, and 2147483648.0 throws. The negated test
      // also rejects NaN.
      if (!(v >= static_cast<double>(std::numeric_limits<T>::min()) &&
            v < -static_cast<double>(std::numeric_limits<T>::min())))
        throw ordered_json::type_error::create(302, std::string(key) + " is out of range", &*it);
    }
  }
  it->get_to(field);
}

void ReadKeys(const ordered_json& j, std::optional<std::vector<EventKey>>& data) {
  // find on a non-object just reports nothing found, so without this check an answer such as []
  // would pass for one with no data.
  if (!j.is_object()) throw ordered_json::type_error::create(302, "answer is not a JSON object", &j);
  if (const auto it = j.find("data"); it != j.end() && !it->is_null())
    data = it->get<std::vector<EventKey>>();
}

}  // namespace

void to_json(ordered_json& j, const EventKey& k) {
  // The library makes an object of such a list only while every item is a pair that starts with a
  // string; otherwise it becomes an array.
  j = ordered_json{{"id", k.id}, {"name", k.name}, {"off", k.off}};
}

void from_json(const ordered_json& j, EventKey& k) {
  Read(j, "id", k.id);
  Read(j, "name", k.name);
  Read(j, "off", k.off);
}

void to_json(ordered_json& j, const LoginData& d) {
  j = ordered_json{{"device", d.device},
                   {"deviceModel", d.deviceModel},
                   {"operatingSystem", d.operatingSystem},
                   {"version", d.version},
                   {"deviceIdfa", d.deviceIdfa},
                   {"internet", d.internet},
                   {"gamePackage", d.gamePackage},
                   {"deviceUDID", d.deviceUDID},
                   {"channel", d.channel},
                   {"AndroidID", d.AndroidID},
                   {"IMEI", d.IMEI},
                   {"OAID", d.OAID},
                   {"playerId", d.playerId},
                   {"userType", d.userType}};
}

void to_json(ordered_json& j, const BatchTrackData& d) {
  j = ordered_json{
      {"eventName", d.eventName}, {"clientTime", d.clientTime}, {"extendParams", d.extendParams}};
}

void to_json(ordered_json& j, const TrackData& d) {
  j = ordered_json{{"version", d.version},       {"gamePackage", d.gamePackage},
                   {"deviceUDID", d.deviceUDID}, {"userType", d.userType},
                   {"playerId", d.playerId},     {"batchTrackData", d.batchTrackData}};
}

void to_json(ordered_json& j, const ConfigAuthData& d) {
  j = ordered_json{
      {"intervalTime", d.intervalTime}, {"poolSize", d.poolSize}, {"loginRetryCount", d.loginRetryCount}};
  // No list leaves the key out, while an empty list is written as []. ReadKeys keeps the same
  // difference when reading.
  if (d.data) j["data"] = *d.data;
}

void from_json(const ordered_json& j, ConfigAuthData& d) {
  // Comes first so that an answer of the wrong shape throws before any field of d has been
  // changed.
  ReadKeys(j, d.data);
  Read(j, "intervalTime", d.intervalTime);
  Read(j, "poolSize", d.poolSize);
  Read(j, "loginRetryCount", d.loginRetryCount);
}

void from_json(const ordered_json& j, EventHandlerData& d) {
  // Only the key list is taken from this answer; its other members are ignored.
  ReadKeys(j, d.data);
}
