#pragma once
#include "engine/native/NativeValue.h"

// The callback object for the plugin's native-ad load result. The plugin calls it on a thread of its own;
// it posts to the main thread and does nothing more there: what a load result leads to is not settled.
class TopOnNativeListener : public engine::NativeProxy {
 public:
  static constexpr const char* kInterface = "cn.vexo.plugin.TopOnNativeListener";

  TopOnNativeListener() : engine::NativeProxy(kInterface) {}

  void onNativeLoadOver(bool isSuccessed);
  engine::NativeValue Invoke(const std::string& method, const engine::NativeArgs& args) override;
};
