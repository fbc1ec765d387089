#pragma once
#include <optional>
#include <string>

#include "game/board/BoardRecord.h"

class GameController;

// Keeps the game in progress in the stored settings, under one key written in one statement, so a killed
// process leaves either the old record or the new one.
namespace BoardKeeper {

inline constexpr const char* kKey = "board";

// The board as it stands: registered balls, coins not being collected, the ball in hand (or the kept one
// still to come) and the score.
BoardRecord Capture(const GameController& game);
// The stored record; absent when there is none, or (with one log line) when it cannot be read.
std::optional<BoardRecord> Load();
// Builds the record's balls on the board and sets the score and the next ball in hand (a special ball in
// hand comes back without being paid again). False (nothing built) when a ball names a shape there is no
// template for.
bool Restore(GameController& game, const BoardRecord& record);
void Store(const std::string& text);
bool IsKept();

}  // namespace BoardKeeper
