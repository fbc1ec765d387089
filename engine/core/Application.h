#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Facts about the running application; app/ fills them from the command line.
class Application {
 public:
  static std::string version();
  static std::string identifier();
  static std::string productName();
  static RuntimePlatform platform();
  static std::string systemLanguage();  // "Chinese", "English", … from LANG, unless set
  // Stands in for the device's language setting (the command line's --lang); empty reads the environment.
  static void SetSystemLanguage(std::string language);
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  static std::filesystem::path persistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path dir);
  // Default data directory: $XDG_DATA_HOME/ballmerge or ~/.local/share/ballmerge.
  static std::filesystem::path DefaultDataPath();

  static bool isFocused();
  static void SetFocused(bool focused);
  // Raised by the engine when focus changes (window focus on the desktop).
  static Event<bool>& focusChanged();

  // Records a quit request; the frame loop ends after the current frame. Tests read it instead of quitting.
  static void Quit();
  static bool quitRequested();
  static void ResetQuitForTests();
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void SetSize(int width, int height);
};

class SystemInfo {
 public:
  static std::string deviceModel();
  static std::string operatingSystem();
  // Stable per machine: /etc/machine-id, else a value made once and kept in the data directory.
  static std::string deviceUniqueIdentifier();
};

// The system clipboard; the window backend plugs in the real one, headless it is kept in memory.
class Clipboard {
 public:
  static std::string Get();
  static void Set(const std::string& text);
  static void SetBackend(std::function<std::string()> get, std::function<void(const std::string&)> set);
};

}  // namespace engine
