#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace devserver {

class DevServer;
struct Faults;

// The dashboard: a page at "/" that follows the server live (the configuration served, logins, batches with
// their events, tracking GETs and error reports, newest first; counts per event name; accepted events per
// minute) and changes the injected faults. Plain HTML, CSS and a little JavaScript served from memory, and a
// small JSON API under "/api/" that the page polls:
//   GET  /api/state?after=N   records with a sequence number above N (at most kPageSize), the faults, the
//                             configuration served and the base URL
//   POST /api/faults          {"failRate": 0..1, "dropRate": 0..1, "stallSeconds": 0..3600}, any subset
// Dashboard requests are not recorded and never see injected faults.
class Dashboard {
 public:
  static constexpr std::size_t kPageSize = 2000;

  static void Install(httplib::Server& http, DevServer& server);

  // The page itself.
  static const std::string& Page();
  // The faults with the members of a JSON object applied, or the reason it is refused.
  static std::optional<Faults> ApplyFaults(const Faults& current, const nlohmann::json& change,
                                           std::string* error);
  static nlohmann::json FaultsJson(const Faults& faults);
};

}  // namespace devserver
