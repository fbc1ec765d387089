#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/board/BallState.h"

// The game in progress as one small text: every ball on the board (ordinary, special and coin) with its
// number, state, shape, position and velocity, the ball in hand and the current score.
struct BoardRecord {
  struct BoardBall {
    int id = 0;  // ladder index; special and coin balls carry their template's negative id
    BallState state = BallState::SHOOT;
    int shape = -1;  // the selectable shape of an ordinary ball; -1 for special and coin balls
    int price = 0;   // a coin's gold
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    bool operator==(const BoardBall&) const = default;
  };
  // The ordinary ball in hand; when a special ball has replaced it, the special ball's state.
  struct Hand {
    int id = 0;
    int shape = 0;
    std::optional<BallState> special;
    bool operator==(const Hand&) const = default;
  };

  int score = 0;
  std::optional<Hand> hand;
  std::vector<BoardBall> balls;  // in registry order, then the coins

  bool operator==(const BoardRecord&) const = default;

  std::string ToText() const;
  // Absent, with the reason in `error`, when the text is not a record this game could have written: bad JSON,
  // a missing field, a number off the ladder, an unknown state, a ball far off the board.
  static std::optional<BoardRecord> Parse(std::string_view text, std::string* error = nullptr);

  // Limits of a readable record (shapes are checked against the templates where the board is rebuilt).
  static constexpr std::size_t kMaxBalls = 400;
  static constexpr float kMaxCoordinate = 100.0f;
};
