/*
 * Decouples code that reads settings from the record type that stores them. GameConfigHelper
 * passes configurations around as shared pointers to this const interface, and its listeners
 * receive a const reference, so readers need no knowledge of the concrete record.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sdk/config/records/TrackIoConfig.h"

namespace VexoGames::Config {

// How the SDK reads the game configuration, whichever record type the game uses.
class IGameConfig {
 public:
  // The virtual destructor also makes the type polymorphic, which the dynamic cast in
  // GetRemoteConfig relies on.
  virtual ~IGameConfig() = default;

  virtual std::string getUserLabel() const = 0;
  virtual int getLabelRatio() const = 0;
  virtual int getAdLoadInterval() const = 0;
  virtual bool shouldPreloadAdBeforeShow() const = 0;
  virtual bool shouldPreloadAdAfterClose() const = 0;
  virtual bool shouldPreLoadBeforeCheck() const = 0;
  virtual bool shouldOpenErrorReport() const = 0;
  virtual bool shouldOpenDataTracker() const = 0;
  virtual bool shouldOpenHDDDataTracker() const = 0;
  virtual bool shouldOpenNativeTips() const = 0;
  virtual bool shouldOpenDataTrackerBase() const = 0;
  virtual double shouldOpenDataTrackerProbability() const = 0;
  virtual bool shouldOpenThinkingDataTracker() const = 0;
  virtual bool shouldOpenAH() const = 0;
  virtual bool shouldOpenDebugLog() const = 0;
  virtual bool shouldOpenADManualLoad() const = 0;
  virtual bool getShowAtadInfoParameters() const = 0;
  // Being returned by reference, the value must live in the implementing record; a temporary built
  // in the getter would dangle.
  virtual const std::optional<std::vector<std::string>>& getAtadInfoParameters() const = 0;
  virtual int getReenterAdTime() const = 0;
  virtual int getTrackIOInit() const = 0;
  virtual int getOpenRedTimes() const = 0;
  virtual const std::optional<TrackIoConfig>& getTrackIoConfig() const = 0;
};

}  // namespace VexoGames::Config
