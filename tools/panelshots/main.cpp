// ballmerge-panelshots: a picture of every panel of the game, opened the way a player opens it.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "app/WindowOptions.h"
#include "engine/backend/GLRenderer.h"
#include "engine/backend/Window.h"
#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "tools/panelshots/PanelTour.h"

namespace {

// Goes to standard output for --help, and to standard error after a bad argument.
const char* kUsage =
    "usage: ballmerge-panelshots [--out DIR] [--size WxH] [--lang cn|en] [--help]\n"
    "\n"
    "Starts the game in a hidden window of --size (1280x720 by default) in --lang (default cn) with a fresh\n"
    "store, opens every panel through the game's own buttons and merges, and writes one PNG a panel into\n"
    "--out (default docs/panels): NAME-WxH-LANG.png for settings, collection, prop, tips, combo, success\n"
    "and goal.\n"
    "Needs a display; without one run it under xvfb-run -a -s \"-screen 0 1920x1920x24\".\n";

// The same 1/60 s that the tour's frame counts are based on; changing it alone would change how
// long each wait lasts.
constexpr double kFrame = 1.0 / 60.0;

// A player some way into the game: gold to spend, a score, two props in stock and none of the bomb.
void seedStore(const std::filesystem::path& dataDir) {
  // The path comes first so that the values below are written to this run's own store. No bomb
  // count is set, because the tour expects zero bombs when it taps the bomb button.
  engine::Application::SetPersistentDataPath(dataDir);
  engine::PlayerPrefs::SetInt("goldNum", 1280);
  engine::PlayerPrefs::SetInt("bestScore", 2050);
  engine::PlayerPrefs::SetInt("currScore", 860);
  engine::PlayerPrefs::SetInt("freeNum", 2);
  engine::PlayerPrefs::SetInt("magnetNum", 1);
}

// Returns 0 when the tour reports no failure, and 1 when there is no window, no renderer or at
// least one failure.
int run(const app::Options& options, const std::filesystem::path& out) {
  const app::WindowOptions& w = options.window;
  engine::Screen::SetSize(w.width, w.height);
  // Seeded before the session exists, so the game starts from these values.
  seedStore(options.dataDir);
  // With a manual clock, game time follows the stepped frames and not the speed of the machine.
  app::Session session(options, std::make_unique<engine::ManualClock>());
  auto window = engine::backend::Window::Open({.width = w.width, .height = w.height, .visible = false});
  if (!window) {
    std::cerr << "ballmerge-panelshots: no display to open a window on; run it under xvfb-run -a\n";
    return 1;
  }
  engine::RenderModule* module = engine::backend::InstallRenderer(session.engine(), window.get());
  if (!module) return 1;
  // The cast relies on InstallRenderer() having put a GLRenderer behind the module; Screenshot()
  // is called on that concrete type.
  const auto& renderer = static_cast<const engine::backend::GLRenderer&>(*module->backend());

  panelshots::PanelTour tour([&](int frames) { session.engine().StepFrames(frames, kFrame); },
                             [&](const panelshots::Shot& shot) {
                               // With the defaults the first picture is settings-1280x720-cn.png.
                               const auto file = out / fmt::format("{0}-{1}x{2}-{3}.png", shot.name, w.width,
                                                                   w.height, *options.lang);
                               const bool written = renderer.Screenshot(file);
                               // Paths of written pictures go to standard output and failures to
                               // standard error, so a script can read the list by itself.
                               if (written) std::cout << file.string() << "\n";
                               return written;
                             });
  const std::vector<std::string> failures = tour.Run();
  // The window is declared after the session and so is destroyed before it, which is why the
  // backend has to be dropped by hand. The renderer reference must not be used after this.
  module->SetBackend(nullptr);  // its GL objects go while the window's context lives
  for (const std::string& failure : failures) std::cerr << "ballmerge-panelshots: " << failure << "\n";
  return failures.empty() ? 0 : 1;
}

}  // namespace

// Exit status 2 means a bad argument or an output folder that could not be made; 0 and 1 come from
// run().
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  options.logLevel = engine::LogLevel::Warning;
  // Gives lang a value even without --lang, which run() needs when it builds the file names.
  options.lang = "cn";
  std::filesystem::path out = "docs/panels";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // A flag that comes last has no value to read, so it falls through to the error at the end of
    // the loop. The same happens to a --lang other than cn or en.
    if (flag == "--out" && i + 1 < args.size()) {
      out = args[++i];
      continue;
    }
    if (flag == "--lang" && i + 1 < args.size() && (args[i + 1] == "cn" || args[i + 1] == "en")) {
      options.lang = args[++i];
      continue;
    }
    if (flag == "--size") {
      const app::WindowFlagResult result = app::ParseWindowFlag(args, i, options.window);
      if (result.error.empty()) continue;
      std::cerr << "ballmerge-panelshots: " << result.error << "\n" << kUsage;
      return 2;
    }
    std::cerr << "ballmerge-panelshots: unknown flag or missing value: " << flag << "\n" << kUsage;
    return 2;
  }
  engine::Debug::SetLevel(options.logLevel);
  // A store of its own, so the pictures do not depend on a game played before.
  options.dataDir = std::filesystem::temp_directory_path() /
                    fmt::format("ballmerge-panelshots-{0}", static_cast<int>(getpid()));
  std::error_code ec;
  // Clears what an earlier process with the same id may have left behind.
  std::filesystem::remove_all(options.dataDir, ec);
  std::filesystem::create_directories(options.dataDir, ec);
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::cerr << "ballmerge-panelshots: --out " << out << " cannot be created: " << ec.message() << "\n";
    return 2;
  }
  // Starts as a failure, so a run that ends without returning a status still exits with 1.
  int status = 1;
  engine::Guard([&] { status = run(options, out); });
  // The store is closed before its folder is deleted. An error in that deletion does not change
  // the exit status.
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(options.dataDir, ec);
  return status;
}
