#pragma once

namespace app {

// SIGINT, SIGTERM and SIGHUP end a run the way a quit does. The handler only records the signal; the frame
// loop sees it after the frame, and the run ends through the clean quit. Once caught, a signal is back to its
// default, so a second one ends a run that is stuck on its way out.
void CatchQuitSignals();
// The name of the quit signal caught ("SIGTERM"), or null.
const char* CaughtQuitSignal();

}  // namespace app
