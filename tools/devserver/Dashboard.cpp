/*
 * Connects the dashboard page to the development server through a small JSON interface. Install
 * registers the routes; the state route sends recorded requests in pages together with the current
 * faults and configuration, and the faults route checks a change and hands the result to the
 * server. A change is applied to a copy, so a refused one leaves the server as it was. The
 * handlers keep a reference to the DevServer, which must therefore outlive the HTTP server's use
 * of them.
 */
#include "tools/devserver/Dashboard.h"
#include "engine/core/JsonParse.h"

#include <charconv>
#include <cmath>

#include <httplib.h>

#include "tools/devserver/DevServer.h"

namespace devserver {
namespace {

using ordered = nlohmann::ordered_json;

// The indent of -1 gives compact JSON. Recorded requests can carry bytes that are not valid UTF-8,
// on which dump would throw by default; the replace handler writes U+FFFD for them, so one odd
// request cannot make the whole state unreadable.
void SendJson(httplib::Response& res, const ordered& body, int status = 200) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// The text must be a whole unsigned number: "12" gives 12, while "12x", "-1", an empty value or
// one too large for size_t gives 0, which means from the first record.
std::size_t AfterParameter(const httplib::Request& req) {
  if (!req.has_param("after")) return 0;
  const std::string text = req.get_param_value("after");
  std::size_t after = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), after);
  return ec == std::errc() && end == text.data() + text.size() ? after : 0;
}

// A rate or a number of seconds within its bounds, or the reason it is not one.
std::optional<double> Bounded(const nlohmann::json& value, double highest, const std::string& name,
                              std::string* error) {
  // is_number comes first because get<double>() throws on a string, an object or null. Both bounds
  // are allowed values.
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0 ||
      value.get<double>() > highest) {
    // The cast drops the decimals, so the message ends in "to 1" or "to 3600" and not "to
    // 3600.000000". A null `error` means the caller does not want the reason.
    if (error) *error = name + " must be a number from 0 to " + std::to_string(static_cast<long>(highest));
    return std::nullopt;
  }
  return value.get<double>();
}

}  // namespace

// Member names must match the ones ApplyFaults accepts and the page's script reads.
nlohmann::json Dashboard::FaultsJson(const Faults& faults) {
  return {{"failRate", faults.failRate},
          {"dropRate", faults.dropRate},
          {"garbageRate", faults.garbageRate},
          {"stallSeconds", faults.stallSeconds},
          {"stallRate", faults.stallRate}};
}

// All or nothing: with {"failRate": 0.2, "stallSeconds": 5000} the rate is written to the copy,
// the seconds are refused, and the caller gets no faults at all. Members not named keep their
// current values, so {} returns the current faults unchanged.
std::optional<Faults> Dashboard::ApplyFaults(const Faults& current, const nlohmann::json& change,
                                             std::string* error) {
  if (!change.is_object()) {
    if (error) *error = "the body must be a JSON object";
    return std::nullopt;
  }
  Faults next = current;
  for (const auto& [key, value] : change.items()) {
    // Points into the copy `next`, never into `current`. A new fault needs a branch here, a member
    // in FaultsJson and, if it is not a rate, its own bound below.
    double* field = key == "failRate"       ? &next.failRate
                    : key == "dropRate"     ? &next.dropRate
                    : key == "garbageRate"  ? &next.garbageRate
                    : key == "stallRate"    ? &next.stallRate
                    : key == "stallSeconds" ? &next.stallSeconds
                                            : nullptr;
    // A misspelt name is refused, so that it is not taken for a change that had no effect.
    if (!field) {
      if (error) *error = "unknown setting " + key;
      return std::nullopt;
    }
    // Comparing addresses tells the one duration, up to 3600 seconds, from the rates, which are
    // shares up to 1.
    const auto v = Bounded(value, field == &next.stallSeconds ? 3600.0 : 1.0, key, error);
    if (!v) return std::nullopt;
    *field = *v;
  }
  return next;
}

void Dashboard::Install(httplib::Server& http, DevServer& server) {
  auto page = [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(Page(), "text/html; charset=utf-8");
  };
  http.Get("/", page);
  http.Get("/index.html", page);
  // Browsers ask for an icon on their own; 204 answers that without a body.
  http.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });

  http.Get("/api/state", [&server](const httplib::Request& req, httplib::Response& res) {
    const std::size_t after = AfterParameter(req);
    // One local list serves the whole answer, so total, next, more and the records agree even if
    // requests arrive meanwhile.
    const auto records = server.Requests();
    ordered page = ordered::array();
    // `after` is used as an index into the list: the number of records the client already has,
    // which are skipped.
    for (std::size_t i = after; i < records.size() && page.size() < kPageSize; ++i)
      page.push_back(records[i]);
    // The client sends this back as its next `after`. With 4500 records the pages end at 2000,
    // 4000 and 4500, and `more` is true for the first two. With nothing new, `next` equals
    // `after`.
    const std::size_t next = after + page.size();
    SendJson(res, ordered{{"url", server.url()},
                          {"total", records.size()},
                          {"next", next},
                          {"more", next < records.size()},
                          {"active", server.ActiveRequests()},
                          {"faults", FaultsJson(server.faults())},
                          {"config", server.ConfigDocument()},
                          {"records", std::move(page)}});
  });

  http.Post("/api/faults", [&server](const httplib::Request& req, httplib::Response& res) {
    // A body that is not JSON arrives as a discarded value, which is no object, so ApplyFaults
    // refuses it and the client gets a 400 with the reason.
    const auto change = engine::ParseJsonOrDiscarded(req.body);
    std::string error;
    const auto next = ApplyFaults(server.faults(), change, &error);
    if (!next) return SendJson(res, ordered{{"error", error}}, 400);
    // The new faults are stored before the waiting requests are let go, so the switch to no stall
    // is already in place when they continue.
    server.SetFaults(*next);
    // Without this, requests already held would sit out the old stall after it was set to 0. A
    // shorter stall above 0 does not release them.
    if (next->stallSeconds <= 0.0) server.ReleaseStalls();
    // The whole set goes back, not just the members sent, so the page can show what is now in
    // force.
    SendJson(res, FaultsJson(*next));
  });
}

}  // namespace devserver
