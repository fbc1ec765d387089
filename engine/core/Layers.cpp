/*
 * Keeps one table of 32 layer names, built on first use, and searches it in either direction.
 * Renaming a layer also advances the counter that cached look-ups compare.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32>& names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}

unsigned revision = 0;

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name must not match; of two equal names the
  // lower index wins.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && names()[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? names()[layer] : "";
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) return;
  names()[layer] = std::move(name);
  ++revision;
}

unsigned LayerMask::Revision() {
  return revision;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> list) {
  int mask = 0;
  // Unknown names add no bit: layers 0 and 5 give 1 | 32 = 33.
  for (auto n : list)
    if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
  return mask;
}

}  // namespace engine
