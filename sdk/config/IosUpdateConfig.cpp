/*
 * Converts IosUpdateConfig to and from JSON through one shared field list, which from_json and
 * to_json walk with a reading and a writing lambda.
 */
#include "sdk/config/IosUpdateConfig.h"

using VexoGames::Config::Json;
using VexoGames::Config::ReadField;
using VexoGames::Config::WriteField;

namespace {

template <class J, class C, class F>
void fields(J& j, C& c, F field) {
  field(j, "updateOn", c.updateOn);
  field(j, "newVersion", c.newVersion);
  field(j, "updateTitle", c.updateTitle);
  field(j, "updateDesc", c.updateDesc);
  field(j, "forceUpdate", c.forceUpdate);
  field(j, "updateURL", c.updateURL);
}

}  // namespace

void from_json(const Json& j, IosUpdateConfig& c) {
  fields(j, c, [](const Json& o, const char* key, auto& f) { ReadField(o, key, f); });
}

void to_json(Json& j, const IosUpdateConfig& c) {
  // Drops any earlier content of j before the fields are written.
  j = Json::object();
  fields(j, c, [](Json& o, const char* key, const auto& f) { WriteField(o, key, f); });
}
