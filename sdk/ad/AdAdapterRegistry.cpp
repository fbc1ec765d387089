/*
 * Keeps one process-wide map from class name to constructor function and builds adapters from it
 * on demand. Create and ForNetwork turn failures into a null pointer, so callers test the result
 * instead of catching exceptions. Register, Unregister and Has work on the same map, with no lock
 * around it.
 */
#include "sdk/ad/AdAdapterRegistry.h"

#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "sdk/ad/DebugAdAdapter.h"
#include "sdk/ad/SimulatedAdAdapter.h"
#include "sdk/config/core/GameUtils.h"

namespace VexoGames::ad {
namespace {

std::map<std::string, AdAdapterRegistry::Constructor, std::less<>>& table() {
  // Built on first use, so a registration made during static initialisation still finds the
  // built-in entries. std::less<> lets find take a string_view without building a string.
  static std::map<std::string, AdAdapterRegistry::Constructor, std::less<>> t = [] {
    std::map<std::string, AdAdapterRegistry::Constructor, std::less<>> builtIn;
    builtIn["DebugAdAdapter"] = [] { return std::make_unique<DebugAdAdapter>(); };
    builtIn[SimulatedAdAdapter::kClassName] = [] { return std::make_unique<SimulatedAdAdapter>(); };
    return builtIn;
  }();
  return t;
}

}  // namespace

std::string AdAdapterRegistry::ClassNameFor(std::string_view adID) {
  return Utils::GameUtils::Capitialize(adID) + "AdAdapter";
}

void AdAdapterRegistry::Register(std::string className, Constructor constructor) {
  table()[std::move(className)] = std::move(constructor);
}

void AdAdapterRegistry::Unregister(std::string_view className) {
  if (auto it = table().find(className); it != table().end()) table().erase(it);
}

bool AdAdapterRegistry::Has(std::string_view className) {
  return table().find(className) != table().end();
}

std::unique_ptr<IAdAdapter> AdAdapterRegistry::Create(std::string_view className) {
  const auto it = table().find(className);
  // An empty constructor counts as a missing one here, although Has answers true for its name.
  // Neither case is logged.
  if (it == table().end() || !it->second) return nullptr;
  try {
    return it->second();
  } catch (const std::exception& e) {
    engine::Debug::LogError(fmt::format("AdAdapter {0} could not be built: {1}", className, e.what()));
  } catch (...) {
    engine::Debug::LogError(fmt::format("AdAdapter {0} could not be built", className));
  }
  return nullptr;
}

std::unique_ptr<IAdAdapter> AdAdapterRegistry::ForNetwork(std::string_view adID) {
  return Create(ClassNameFor(adID));
}

void LogMissingAdapter(std::string_view adID) {
  engine::Debug::LogError(fmt::format("AdAdapter is Null![adID={0}]", adID));
}

}  // namespace VexoGames::ad
