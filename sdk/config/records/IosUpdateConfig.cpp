/*
 * Uses one list of keys and members for both reading and writing the update answer, so a new
 * member must be added to that list to take part in either direction.
 */
#include "sdk/config/records/IosUpdateConfig.h"

using VexoGames::Config::Json;
using VexoGames::Config::ReadFields;
using VexoGames::Config::WriteFields;

namespace {

constexpr auto fields = [](auto& c, auto field) {
  field("updateOn", c.updateOn);
  field("newVersion", c.newVersion);
  field("updateTitle", c.updateTitle);
  field("updateDesc", c.updateDesc);
  field("forceUpdate", c.forceUpdate);
  field("updateURL", c.updateURL);
};

}  // namespace

void from_json(const Json& j, IosUpdateConfig& c) {
  ReadFields(j, c, fields);
}

void to_json(Json& j, const IosUpdateConfig& c) {
  WriteFields(j, c, fields);
}
