#pragma once
#include <string>

#include "engine/native/NativeValue.h"

namespace VexoGames::Utils {

// The SDK's door to the Android side. Every operation makes its bridge call anew (class, plugin instance),
// keeping nothing between calls. Identifier and locale queries never fail towards the caller: they log and
// give empty text (the OS version falls back to the engine's description). Tips, unit conversion, the web
// view and the prompts pass a failing call on as engine::NativeCallError. Main thread.
class GamePlugin {
 public:
  static std::string GetAndroidID();
  static std::string GetIMEI();
  static std::string GetOAID();
  static std::string GetLanguage();
  static std::string GetOSVersion();
  static std::string GetCountry();
  static std::string GetLongitudeAndLatitude();
  static std::string GetUserAgent();
  // The build's meta-data value; empty when there is none or the call fails.
  static std::string getAndroidMetaData(const std::string& key);

  // Shown only when isDebug is set or the remote configuration switches native tips on.
  static void ShowTips(const std::string& s, int type, bool isDebug);
  static int Dp2Px(int dp);
  static int Px2Dp(int px);
  static void openWebView(const std::string& url, const std::string& title);
  static void showCommentPrompt();
  // The plugin's own update prompt with the given texts where it has one, else the comment prompt.
  static void showUpdatePrompt(bool forceUpdate, const std::string& title, const std::string& desc,
                               const std::string& updateURL);

  static engine::NativeObjectPtr getApplicationContext();
  static std::string GetIdfv() { return {}; }  // none on Android
  static std::string GetSystemCopy();
  static float screenBoundsWidth();
  static float screenBoundsHeight();
  static void AVAudioSession(bool) {}  // nothing to do on Android
};

}  // namespace VexoGames::Utils
