#pragma once

// What a ball is doing; prop and coin templates carry their own state, the game sets only BORN and SHOOT.
enum class BallState : int {
  BORN = 0,    // in hand, or launched and not yet touching a ball or a "Magnetic" object; never frozen
  SHOOT = 1,   // an ordinary ball on the board
  BOOM = 2,    // two of them explode together; only a template can give it
  MAGNET = 3,  // the magnet prop ball
  FREE = 4,    // the universal prop ball
  BOMB = 5,    // the bomb prop ball
  COIN = 6,    // the combo reward
  BOX = 7,     // no rule uses it
};

// The four props; the values are stored and compared as ints.
enum class PropType : int {
  FREE = 0,
  MAGNET = 1,
  VIBRATE = 2,
  BOMB = 3,
};
