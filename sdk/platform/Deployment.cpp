/*
 * Loads the server addresses from a JSON resource on first use and keeps them in one process-wide
 * object. Get and Reload take the same mutex around that object, and Reload assigns over it in
 * place, so a reference from an earlier Get shows the new values.
 */
#include "sdk/platform/Deployment.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace VexoGames::Net {
namespace {

constexpr const char* kResource = "Configs/Deployment";

Deployment Load() {
  Deployment d{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/MusicError", "http://127.0.0.1:8080/ocean"};
  const auto text = engine::Resources::LoadText(kResource);
  if (!text) {
    engine::Debug::LogWarning("Deployment settings missing, using the development server on 127.0.0.1:8080");
    return d;
  }
  const auto json = engine::ParseJsonOrDiscarded(*text);
  if (!json.is_object()) {
    engine::Debug::LogWarning(
        "Deployment settings unreadable, using the development server on 127.0.0.1:8080");
    return d;
  }
  // A key that is absent or not a string leaves the default in place, so a file with only
  // errorReportUrl changes that one address and keeps the other two.
  const auto read = [&](const char* key, std::string& field) {
    if (const auto it = json.find(key); it != json.end() && it->is_string()) field = it->get<std::string>();
  };
  read("reportServerUrl", d.reportServerUrl);
  read("errorReportUrl", d.errorReportUrl);
  read("trackingServerUrl", d.trackingServerUrl);
  return d;
}

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

Deployment& current() {
  static Deployment d = Load();
  return d;
}

}  // namespace

const Deployment& Deployment::Get() {
  std::lock_guard lock(mutex());
  return current();
}

void Deployment::Reload() {
  std::lock_guard lock(mutex());
  current() = Load();
}

}  // namespace VexoGames::Net
