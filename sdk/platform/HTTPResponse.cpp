/*
 * Gives the received bytes as text or stores them as a file under the persistent data directory.
 * Both need responseBytes, which HTTPRequest fills only for a 200 answer to a method other than
 * HEAD.
 */
#include "sdk/platform/HTTPResponse.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace VexoGames::Net {
namespace {

bool IsPlainFileName(const std::string& name) {
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  // The explicit length 4 keeps the NUL character in the set; without it the string would end
  // before it.
  if (name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) return false;
  return !std::filesystem::path(name).is_absolute();
}

}  // namespace

std::optional<std::string> HTTPResponse::GetResponseText() const {
  if (!responseBytes) return std::nullopt;
  return std::string(responseBytes->begin(), responseBytes->end());
}

bool HTTPResponse::SaveResponseToFile(const std::string& fileName) const {
  if (!responseBytes) return false;
  if (!IsPlainFileName(fileName)) {
    engine::Debug::LogWarning("SaveResponseToFile refused, not a plain file name: " + fileName);
    return false;
  }
  const auto dir = engine::Application::persistentDataPath() / "StreamingAssets";
  std::error_code ec;
  // The error is not checked here: without the directory, opening the file below fails and is
  // reported there.
  std::filesystem::create_directories(dir, ec);
  // Written aside and renamed, so a reader never sees half a file.
  const auto target = dir / fileName;
  auto partial = target;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(responseBytes->data()),
              static_cast<std::streamsize>(responseBytes->size()));
    if (!out) {
      engine::Debug::LogWarning("SaveResponseToFile failed: " + target.string());
      return false;
    }
  }
  std::filesystem::rename(partial, target, ec);
  if (ec) {
    engine::Debug::LogWarning("SaveResponseToFile failed: " + target.string() + " " + ec.message());
    // This call overwrites ec, so the rename's message has to be logged first.
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace VexoGames::Net
