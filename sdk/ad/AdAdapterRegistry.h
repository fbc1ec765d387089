#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// Network adapters by class name: the network name capitalised, then "AdAdapter" ("debug" and "Debug" both
// name "DebugAdAdapter"), matched exactly. Every lookup builds a fresh adapter. The built-in adapters
// (DebugAdAdapter, SimulatedAdAdapter) are there from the first lookup; a host registers its networks'.
// Main thread only.
class AdAdapterRegistry {
 public:
  using Constructor = std::function<std::unique_ptr<IAdAdapter>()>;

  static std::string ClassNameFor(std::string_view adID);
  // Registering a name again replaces the constructor.
  static void Register(std::string className, Constructor constructor);
  static void Unregister(std::string_view className);
  static bool Has(std::string_view className);
  // A new adapter of that class; null when the name is not held or its constructor fails (logged).
  static std::unique_ptr<IAdAdapter> Create(std::string_view className);
  // Create(ClassNameFor(adID)).
  static std::unique_ptr<IAdAdapter> ForNetwork(std::string_view adID);
};

// The lines every strategy logs for a network without an adapter.
void LogMissingAdapter(std::string_view adID);

}  // namespace VexoGames::ad
