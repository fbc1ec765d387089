// ballmerge: the game, in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/CommandLine.h"
#include "app/DataDirectoryLock.h"
#include "app/QuitSignals.h"
#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/backend/loop/FrameLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#ifdef BALLMERGE_HAS_WINDOW
#include "engine/backend/AudioDevice.h"
#include "engine/backend/GLRenderer.h"
#include "engine/backend/Window.h"
#endif

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

// The sound device of a run. A headless run has no one to listen: it opens one only when SDL_AUDIODRIVER
// names a driver (dummy, or disk to record what would be heard). No device at all only means silence, as in
// a build without the SDL backend.
struct SoundDevice {
  explicit SoundDevice(bool headless) {
#ifdef BALLMERGE_HAS_WINDOW
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!headless || (driver && *driver)) engine::backend::OpenAudio();
#else
    (void)headless;
#endif
  }
  ~SoundDevice() {
    engine::Audio::Close();
  }
};

// Headless frames per turn of the frame loop: in the page the browser gets its turn between these.
constexpr int kHeadlessFramesPerTurn = 120;

int runHeadless(const app::Options& options) {
  auto session = std::make_shared<app::Session>(options, std::make_unique<engine::ManualClock>());
  auto sound = std::make_shared<SoundDevice>(true);
  engine::backend::RunFrameLoop(
      [session = std::move(session), sound = std::move(sound)]() mutable {
        for (int i = 0; i < kHeadlessFramesPerTurn && !session->Finished(); ++i)
          session->engine().Step(kHeadlessFrame);
        if (!session->Finished()) return true;
        std::cout << session->SummaryJson() << std::endl;
        sound.reset();  // before the session, as a run's locals go
        session.reset();
        return false;
      },
      engine::backend::FramePace::Unpaced);
  return 0;
}

#ifdef BALLMERGE_HAS_WINDOW
void noDisplay() {
  std::cerr << "ballmerge: no display to open a window on. Run headless with --headless, "
               "or under a virtual display: xvfb-run -a build/ballmerge\n";
}

// Fixed frames of game time: the picture is the same however fast this machine draws. Nothing the game does
// depends on drawing, so the frames before the last are stepped before there is any window (whose events and
// whose GL driver's threads would land at moments of their choosing): with --seed the game is the one a
// headless run plays, and a long run takes headless time.
int runScreenshot(const app::Options& options) {
  const app::WindowOptions& w = options.window;
  engine::Screen::SetSize(w.width, w.height);
  app::Session session(options, std::make_unique<engine::ManualClock>());
  for (int i = 1; i < w.frames && !app::CaughtQuitSignal(); ++i) session.engine().Step(kHeadlessFrame);
  if (const char* signal = app::CaughtQuitSignal()) {
    std::cerr << "ballmerge: " << signal << " before the last frame; no screenshot written\n";
    return 0;
  }
  auto window = engine::backend::Window::Open({.width = w.width, .height = w.height, .visible = false});
  if (!window) {
    noDisplay();
    return 1;
  }
  engine::RenderModule* module = engine::backend::InstallRenderer(session.engine(), window.get());
  if (!module) return 1;
  session.engine().Step(kHeadlessFrame);
  const bool written =
      static_cast<const engine::backend::GLRenderer&>(*module->backend()).Screenshot(*w.screenshot);
  module->SetBackend(nullptr);  // its GL objects go while the window's context lives
  return written ? 0 : 1;
}

int runWindow(const app::Options& options) {
  if (options.window.screenshot) return runScreenshot(options);
  auto window =
      engine::backend::Window::Open({.width = options.window.width, .height = options.window.height});
  if (!window) {
    noDisplay();
    return 1;
  }
  auto clock = std::make_unique<engine::SteadyClock>();
  const engine::SteadyClock* wall = clock.get();
  auto session = std::make_shared<app::Session>(options, std::move(clock));
  if (!engine::backend::InstallRenderer(session->engine(), window.get())) return 1;
  const bool timed = options.seconds.has_value();
  // The loop owns the session, the sound and the window, so they go when it ends, in the order a run's
  // locals would: the sound, then the session (its GL objects while the window's context lives), the window.
  engine::backend::RunFrameLoop([session = std::move(session), sound = std::shared_ptr<SoundDevice>(),
                                 window = std::shared_ptr<engine::backend::Window>(std::move(window)), wall,
                                 timed, last = wall->Now()]() mutable {
    if (session->Finished() || !window->PollEvents(session->engine())) {
      // A run that --seconds ended reports as a headless one does.
      if (timed && session->Finished()) std::cout << session->SummaryJson() << std::endl;
      sound.reset();
      session.reset();
      window.reset();
      return false;
    }
    const double now = wall->Now();
    session->engine().Step(now - last);
    last = now;
    window->Present();
    // The device opens once the first frame is up: connecting to a sound server (or the browser's audio
    // context) need not hold it back, and the sounds are still rendering then anyway. The game's sound
    // keeps what was asked for until a device opens.
    if (!sound) sound = std::make_shared<SoundDevice>(false);
    return true;
  });
  return 0;
}
#else
int runWindow(const app::Options&) {
  std::cerr << "ballmerge: this build has no window (BALLMERGE_WINDOW=OFF); run it with --headless\n";
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = app::ParseCommandLine({argv + 1, argv + argc});
  if (!parsed.options) {
    std::cerr << "ballmerge: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  const app::Options& options = *parsed.options;
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  if (options.headless && options.window.screenshot) {
    std::cerr << "ballmerge: --screenshot draws in a window; leave out --headless\n" << app::Usage();
    return 2;
  }
  engine::Debug::SetLevel(options.logLevel);
  // Before the window: the video driver leaves signals alone that already have a handler.
  app::CatchQuitSignals();
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::cerr << "ballmerge: --data-dir " << options.dataDir << " cannot be created: " << ec.message()
              << "\n";
    return 2;
  }
  const app::DataDirectoryLock lock(options.dataDir);
  if (lock.busy()) {
    std::cerr << "ballmerge: the data directory " << options.dataDir.string()
              << " is in use by another ballmerge; quit that one or give another --data-dir\n";
    return 2;
  }
  try {
    return options.headless ? runHeadless(options) : runWindow(options);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return 1;
  }
}
