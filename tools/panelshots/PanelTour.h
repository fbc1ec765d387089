#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace panelshots {

// One picture of the tour: a file name stem and what it shows.
struct Shot {
  std::string name;
  std::string caption;
};

// Opens every panel of the game the way a player does, on a Main scene that has started: a tap on the
// display's buttons and on the panels' own buttons, and merges of balls put on the board for the combo
// and the level end. At each panel it lets the pop-in finish and hands the frame to `capture`, then closes
// the panel again with its own button.
class PanelTour {
 public:
  using StepFrames = std::function<void(int frames)>;  // frames of 1/60 s of game time
  using Capture = std::function<bool(const Shot& shot)>;

  PanelTour(StepFrames step, Capture capture) : step_(std::move(step)), capture_(std::move(capture)) {}

  // The pictures, in the order the tour takes them.
  static const std::vector<Shot>& Shots();

  // Plays until the first ball is in hand, then takes every shot. The failures, one line each (a panel
  // that did not open or close, a picture not written); empty when the whole tour went through.
  std::vector<std::string> Run();

 private:
  bool waitForBallInHand();
  void tap(const engine::Button* button);
  // Merges pairs of equal balls dropped onto the board: each pair is one ladder id.
  void mergePairs(const std::vector<int>& ids);
  void take(const char* name, bool opened);
  void expect(bool ok, const std::string& failure);

  StepFrames step_;
  Capture capture_;
  std::vector<std::string> failures_;
};

}  // namespace panelshots
