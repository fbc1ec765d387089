// The native-ad side of the ad manager: it measures the caller's rectangle and hands the network a
// rectangle of screen pixels from the top-left corner.
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/NativeADSizeCalc.h"
#include "sdk/ad/NativePlacement.h"

namespace VexoGames::ad {

// Answers with the first parent object that carries a canvas, so with nested canvases the
// innermost one wins; null when the walk passes the root without finding one.
engine::Canvas* AdManager::GetCancas(engine::RectTransform& rect) {
  for (engine::Transform* t = rect.transform().parent(); t; t = t->parent())
    if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) return canvas;
  return nullptr;
}

void AdManager::showNative(engine::RectTransform& rect, int bound, int style, const std::string& position,
                           engine::Canvas* canvas) {
  if (!adAdapterInstance) return;
  // The arguments are kept before anything is measured, so showLastNative can repeat this request
  // even when it stops below. The caller's canvas is kept as given, null included, so a repeat
  // without one searches the parents again. On a repeat, position refers to _pos itself and the
  // assignment leaves it unchanged.
  lastNativeRect = &rect;
  _bound = bound;
  _style = style;
  _pos = position;
  lastNativeCanvas = canvas;
  isShowingNative = true;
  if (!canvas) canvas = GetCancas(rect);
  if (!canvas) {
    engine::Debug::LogError("AdManager showNative: the rectangle lies on no canvas");
    return;
  }
  const glm::vec2 screen{static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height())};
  // Pending layout is settled before the position and size are read; otherwise the ad could be
  // placed by an outdated layout.
  engine::Canvas::ForceUpdateCanvases();
  const glm::vec2 p = NativePlacement::ScreenPoint(*canvas, rect.transform().position(), screen);
  if (std::abs(p.x) > screen.x || p.y < 0 || p.x < 0 || std::abs(p.y) > screen.y)
    engine::Debug::LogError(fmt::format("原生的播放位置可能有误！请及时修复({0}, {1})", p.x, p.y));
  // This height only serves to find the top edge. The left edge, width and height given to the
  // network come from the size calculator, and without a calculator nothing is shown.
  const int h = NativePlacement::Pixels(rect.size().y, canvas->scaleFactor());
  const int top = NativePlacement::TopFromCentre(screen.y, p.y, h);
  NativeADSizeCalc* calc = NativeADSizeCalc::Instance();
  if (!calc) return;
  const int left = calc->GetNativeLeft();
  const int width = calc->GetNaiveWidth();
  const int height = calc->GetNativeHeight();
  engine::Debug::Log(
      fmt::format(">>>>>top{0}>>>>>left{1}>>>>>width{2}>>>>>height{3}\n>>>>>screenPos({4}, {5})", top, left,
                  width, height, p.x, p.y));
  const auto r = NativePlacement::Inset(left, top, width, height, bound);
  engine::Guard({engine::LogType::Error, "AdManager showNative failed: "},
                [&] { adAdapterInstance->showNative(r.x, r.y, r.width, r.height, position); });
}

void AdManager::showLastNative() {
  // Does nothing until a rectangle has been remembered.
  if (auto* rect = lastNativeRect.get()) showNative(*rect, _bound, _style, _pos, lastNativeCanvas.get());
}

void AdManager::hideNative() {
  if (!adAdapterInstance) return;
  engine::Guard({engine::LogType::Error, "AdManager hideNative failed: "},
                [&] { adAdapterInstance->hideNative(); });
  // Reached even when the adapter throws, because the guard logs the exception. The remembered
  // rectangle and arguments stay, so showLastNative can bring the ad back after a hide.
  isShowingNative = false;
}

}  // namespace VexoGames::ad
