/*
 * Keeps the process-wide facts about the application, screen, machine and clipboard behind static
 * methods. The settable ones share a single AppState, which other code fills in: the window, for
 * instance, sets the screen size and the clipboard functions. Setters here just store their value;
 * raising focusChanged or ending the loop on a quit request is left to the callers that read it.
 */
#include "engine/core/Application.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include <fmt/format.h>

namespace engine {
namespace {

struct AppState {
  // DefaultDataPath runs while AppState is still being constructed, so it must not call app(),
  // which would re-enter the same static's initialisation.
  std::filesystem::path dataPath = Application::DefaultDataPath();
  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
  bool focused = true;
  // Atomic, like reachability, so it can be set from another thread; the plain fields have no such
  // protection.
  std::atomic<bool> quit{false};
  Event<bool> focusEvent;
  int width = 1280, height = 720;
  std::string clipboard;
  std::string language;  // set by SetSystemLanguage; empty: the environment's
  std::function<std::string()> clipboardGet;
  std::function<void(const std::string&)> clipboardSet;
};

AppState& app() {
  // Built on first use, so it is ready even for a call made during static initialisation
  // elsewhere.
  static AppState s;
  return s;
}

// Gives an empty string when the file is absent or unreadable, which the callers take as their cue
// to fall back.
std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::string Application::version() {
  return BALLMERGE_VERSION;
}
std::string Application::identifier() {
  return "com.vexogames.ballmerge";
}
std::string Application::productName() {
  return "Ballmerge";
}
RuntimePlatform Application::platform() {
  return RuntimePlatform::LinuxPlayer;
}

std::string Application::systemLanguage() {
  if (!app().language.empty()) return app().language;
  // The message language in gettext's order: LANGUAGE's first entry, then LC_ALL, LC_MESSAGES, LANG.
  std::string code;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      // Two letters are enough: "ja_JP.UTF-8" becomes "ja" and gives "Japanese". The first
      // non-empty variable decides, even for a language not listed below: LANGUAGE=de with LANG=ja
      // gives "English".
      code = std::string(value).substr(0, 2);
      break;
    }
  }
  if (code == "zh") return "Chinese";
  if (code == "ja") return "Japanese";
  if (code == "ko") return "Korean";
  return "English";
}

void Application::SetSystemLanguage(std::string language) {
  app().language = std::move(language);
}

NetworkReachability Application::internetReachability() {
  return app().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
  app().reachability = r;
}

std::filesystem::path Application::persistentDataPath() {
  return app().dataPath;
}
void Application::SetPersistentDataPath(std::filesystem::path dir) {
  app().dataPath = std::move(dir);
}

std::filesystem::path Application::DefaultDataPath() {
  // An empty XDG_DATA_HOME counts as unset. Without HOME the path starts at the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "ballmerge";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/ballmerge";
}

bool Application::isFocused() {
  return app().focused;
}
void Application::SetFocused(bool focused) {
  app().focused = focused;
}
Event<bool>& Application::focusChanged() {
  return app().focusEvent;
}

void Application::Quit() {
  app().quit = true;
}
bool Application::quitRequested() {
  return app().quit;
}
void Application::ResetQuitForTests() {
  app().quit = false;
}

int Screen::width() {
  return app().width;
}
int Screen::height() {
  return app().height;
}
float Screen::dpi() {
  return 96.0f;
}
void Screen::SetSize(int width, int height) {
  app().width = width;
  app().height = height;
}

std::string SystemInfo::deviceModel() {
  std::string model = firstLine("/sys/devices/virtual/dmi/id/product_name");
  return model.empty() ? "Linux PC" : model;
}

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return fmt::format("{0} {1}", u.sysname, u.release);
}

std::string SystemInfo::deviceUniqueIdentifier() {
  std::string id = firstLine("/etc/machine-id");
  if (!id.empty()) return id;
  // Follows SetPersistentDataPath, so set the directory before the first request for an
  // identifier.
  const auto file = Application::persistentDataPath() / "device-id";
  id = firstLine(file);
  if (!id.empty()) return id;
  std::random_device rd;
  // Each 32-bit number is padded to eight hex digits, so the value has 32 digits, as many as a
  // machine-id.
  id = fmt::format("{:08x}{:08x}{:08x}{:08x}", rd(), rd(), rd(), rd());
  // With an error code, a directory that can't be made doesn't throw; the id is returned whether
  // or not it could be stored.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream(file) << id << '\n';
  return id;
}

std::string Clipboard::Get() {
  // Text set before a backend was plugged in stays in memory and is not passed to it; it can be
  // read again once the backend is removed.
  return app().clipboardGet ? app().clipboardGet() : app().clipboard;
}
void Clipboard::Set(const std::string& text) {
  if (app().clipboardSet)
    app().clipboardSet(text);
  else
    app().clipboard = text;
}
void Clipboard::SetBackend(std::function<std::string()> get, std::function<void(const std::string&)> set) {
  // Null functions bring back the in-memory clipboard. Set or clear both together, since Get and
  // Set each test their own.
  app().clipboardGet = std::move(get);
  app().clipboardSet = std::move(set);
}

}  // namespace engine
