#pragma once
#include <string>

#include "engine/native/NativeBridge.h"
#include "engine/routines/Routine.h"
#include "sdk/config/core/SingletonComponent.h"

// The bridge to the app-update plugin. On a phone the plugin checks the store itself; CheckIosUpdate is the
// check for builds without such a plugin (the desktop bridge answers checkUpdate with it): it reads the
// update answer (IosUpdateConfig) at an address and shows the update prompt when it names a newer version.
class AppUpdatePlugin : public VexoGames::Singleton::SingletonComponent<AppUpdatePlugin> {
 public:
  // The plugin's instance, taken when the component is made; null (logged) when the build has no plugin.
  engine::NativeObjectPtr _javaPlugin;

  AppUpdatePlugin();

  static AppUpdatePlugin* GetInstance() { return Instance(); }
  void Init(bool isGooglePlay);
  // {0} of updateUrl becomes the current time in milliseconds, so no cache answers the check.
  void CheckUpdate(const std::string& updateUrl);
  engine::Routine CheckIosUpdate(std::string updateUrl);
};
