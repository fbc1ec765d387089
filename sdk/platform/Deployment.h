#pragma once
#include <string>

namespace VexoGames::Net {

// Where the SDK's servers are, for this deployment: read once from the shipped "Configs/Deployment" resource.
// The shipped values point at the development server on this machine (tools/devserver); a deployment replaces
// the file, and the setters of the trackers and of the error reporter override it at run time.
struct Deployment {
  std::string reportServerUrl;    // base of the report server, ending with "/"
  std::string errorReportUrl;     // where error reports are posted
  std::string trackingServerUrl;  // default base of the tracking server

  static const Deployment& Get();
  // Reads the resource again (tests point the assets directory elsewhere).
  static void Reload();
};

}  // namespace VexoGames::Net
