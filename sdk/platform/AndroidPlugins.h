#pragma once

// The maker's Android plugin classes and the callback interfaces our objects implement, by the names the
// native side knows them under. Every call on them goes through engine::NativeBridge: statics on the class,
// the rest on the one instance its accessor returns. A plugin missing from the build fails the call as a
// missing class; each caller decides what it catches.
namespace VexoGames::Android {

// Device facts, tips, unit conversion and build meta-data.
struct JavaGamePlugin {
  static constexpr const char* kClass = "cn.vexo.plugin.GamePlugin";
  static constexpr const char* getInstance = "getInstance";
  static constexpr const char* getAndroidMetaData = "getAndroidMetaData";            // static (key) -> string
  static constexpr const char* GetLanguage = "GetLanguage";                          // () -> string
  static constexpr const char* GetOSVersion = "GetOSVersion";                        // () -> string
  static constexpr const char* GetCountry = "GetCountry";                            // () -> string
  static constexpr const char* GetLongitudeAndLatitude = "GetLongitudeAndLatitude";  // () -> string
  static constexpr const char* GetUserAgent = "GetUserAgent";                        // () -> string
  static constexpr const char* ShowTips = "ShowTips";                                // (text, int type)
  static constexpr const char* Dp2Px = "Dp2Px";                                      // (int) -> int
  static constexpr const char* Px2Dp = "Px2Dp";                                      // (int) -> int
};

// The in-app web view and the store prompts.
struct JavaWebViewPlugin {
  static constexpr const char* kClass = "cn.vexo.game.android.WebViewPlugin";
  static constexpr const char* getInstance = "getInstance";
  static constexpr const char* openWebView = "openWebView";  // (url, title)
  static constexpr const char* ShowComment = "ShowComment";  // ()
  // (bool forceUpdate, title, desc, updateURL). Newer plugins only: where it is missing, the update prompt
  // falls back to ShowComment.
  static constexpr const char* ShowUpdatePrompt = "ShowUpdatePrompt";
};

struct JavaThinkingDataPlugin {
  static constexpr const char* kClass = "cn.vexo.plugin.ThinkingDataPlugin";
  static constexpr const char* init = "init";        // static (activity, app key, server URL, user id)
  static constexpr const char* track = "track";      // static (event name, properties JSON)
  static constexpr const char* userSet = "userSet";  // static (properties JSON)
};

struct JavaUmengPlugin {
  static constexpr const char* kClass = "cn.vexo.plugin.UmengPlugin";
  static constexpr const char* init = "init";  // static (activity, channel id, Umeng key)
};

struct JavaRangersAppLogPlugin {
  static constexpr const char* kClass = "cn.vexo.plugin.RangersAppLogPlugin";
  static constexpr const char* Init = "Init";                        // static (app id, channel)
  static constexpr const char* setEnableLog = "setEnableLog";        // static (bool)
  static constexpr const char* setEnablePlay = "setEnablePlay";      // static (bool)
  static constexpr const char* setUserUniqueID = "setUserUniqueID";  // static (id)
  static constexpr const char* setUserProperty = "setUserProperty";  // static (value, key)
  static constexpr const char* logEvent = "logEvent";                // static (name, JSON)
};

struct JavaFirebasePlugin {
  static constexpr const char* kClass = "cn.vexo.plugin.FirebasePlugin";
  static constexpr const char* init = "init";                        // static (activity)
  static constexpr const char* setUserProperty = "setUserProperty";  // static (value, key)
  static constexpr const char* logEvent = "logEvent";                // static (name, JSON)
};

struct JavaAHPlugin {
  static constexpr const char* kClass = "cn.vexo.vexolib.AHPlugin";
  static constexpr const char* getInstance = "getInstance";
  static constexpr const char* init = "init";                // ()
  static constexpr const char* getAHParams = "getAHParams";  // () -> JSON object text of scalar members
};

struct JavaAppUpdatePlugin {
  static constexpr const char* kClass = "cn.vexo.game.android.appupdate.AppUpdatePlugin";
  static constexpr const char* GetInstance = "GetInstance";
  static constexpr const char* init = "init";                // (activity, bool isGooglePlay)
  static constexpr const char* checkUpdate = "checkUpdate";  // (url)
};

struct JavaMyApplication {
  static constexpr const char* kClass = "cn.vexo.game.android.MyApplication";
  // static (ApplicationStateListener): onForeground on every return to the foreground.
  static constexpr const char* setStateListener = "setStateListener";
};

// The app's own activity (engine::NativeBridge::CurrentActivity()).
struct JavaActivity {
  static constexpr const char* GetOAID = "GetOAID";  // () -> string
  static constexpr const char* getApplicationContext = "getApplicationContext";
  static constexpr const char* getContentResolver = "getContentResolver";
};

// Public Android framework classes the identifiers are read from.
struct JavaSettingsSecure {
  static constexpr const char* kClass = "android.provider.Settings$Secure";
  static constexpr const char* getString = "getString";  // static (content resolver, name) -> string
  static constexpr const char* ANDROID_ID = "android_id";
};
struct JavaContext {
  static constexpr const char* kClass = "android.content.Context";
  static constexpr const char* TELEPHONY_SERVICE = "TELEPHONY_SERVICE";  // static field
  static constexpr const char* getSystemService = "getSystemService";    // (name) -> service
};
struct JavaTelephonyManager {
  static constexpr const char* kClass = "android.telephony.TelephonyManager";
  static constexpr const char* getDeviceId = "getDeviceId";  // () -> string
};

// Callback interfaces implemented by our proxies; the native side calls them on threads of its own.
struct JavaApplicationStateListener {
  static constexpr const char* kInterface = "cn.vexo.game.android.ApplicationStateListener";
  static constexpr const char* onForeground = "onForeground";  // ()
};
struct JavaTopOnNativeListener {
  static constexpr const char* kInterface = "cn.vexo.plugin.TopOnNativeListener";
  static constexpr const char* onNativeLoadOver = "onNativeLoadOver";  // (bool isSuccessed)
};

// Into the game: the native side sends this method, with a JSON text, to the tracking manager's object.
inline constexpr const char* kNativeTrackEvent = "NativeTrackEvent";

}  // namespace VexoGames::Android
