/*
 * Converts a BoardRecord to compact JSON text and back. ToText writes the fields as they are;
 * Parse trusts none of them, passing each through a reader that checks its type and range and
 * throws Unreadable with a reason. Parse catches that, as well as the JSON library's own
 * exceptions, so callers see either a complete record or none. The keys and limits on both sides
 * must stay in step, or games already kept stop loading.
 */
#include "game/board/BoardRecord.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"
#include "game/board/GameController.h"

namespace {

using nlohmann::json;

json vec(glm::vec3 v) {
  return json::array({v.x, v.y, v.z});
}

// A record is read whole or not at all: any fault throws, and Parse turns it into the reason.
struct Unreadable {
  std::string reason;
};

glm::vec3 readVec(const json& j, const char* name) {
  const json& a = j.at(name);
  if (!a.is_array() || a.size() != 3) throw Unreadable{std::string(name) + " is not three numbers"};
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!a[i].is_number()) throw Unreadable{std::string(name) + " is not three numbers"};
    // Checked as read: a number past the float range must not be narrowed.
    const double d = a[i].get<double>();
    // The limit is inclusive and holds for each component by itself: 100 passes, 100.5 is refused.
    // Velocities are read through here too.
    if (!std::isfinite(d) || std::abs(d) > BoardRecord::kMaxCoordinate)
      throw Unreadable{std::string(name) + " is off the board"};
    v[i] = static_cast<float>(d);
  }
  return v;
}

int readInt(const json& j, const char* name) {
  const json& v = j.at(name);
  if (!v.is_number_integer()) throw Unreadable{std::string(name) + " is not an integer"};
  // The JSON library keeps signed and unsigned integers apart, so each is compared in its own
  // type. 3000000000 is refused as above 2147483647, and a huge unsigned value cannot wrap to a
  // small negative one and slip through.
  const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                           : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) throw Unreadable{std::string(name) + " is out of range"};
  return v.get<int>();
}

bool ordinary(BallState s) {
  return s == BallState::BORN || s == BallState::SHOOT;
}

bool special(BallState s) {
  return s == BallState::FREE || s == BallState::MAGNET || s == BallState::BOMB;
}

BallState readState(const json& j, const char* name) {
  const int s = readInt(j, name);
  const auto state = static_cast<BallState>(s);
  // The cast accepts any integer, so the value is checked afterwards. BOOM and BOX are real states
  // but are refused as well.
  if (!ordinary(state) && !special(state) && state != BallState::COIN)
    throw Unreadable{"unknown ball state " + std::to_string(s)};
  return state;
}

// The top of the ladder is itself allowed. Whether a template exists for the shape is left to
// BoardKeeper::Restore, which knows the templates.
void checkOrdinary(int id, int shape) {
  if (id < 0 || id > GameController::kTopId)
    throw Unreadable{"ball number " + std::to_string(id) + " is off the ladder"};
  if (shape < 0) throw Unreadable{"unknown shape " + std::to_string(shape)};
}

}  // namespace

std::string BoardRecord::ToText() const {
  json j;
  j["score"] = score;
  // An empty hand or an absent special ball is written by leaving its key out, which Parse reads
  // back as absent.
  if (hand) {
    json h{{"id", hand->id}, {"shape", hand->shape}};
    if (hand->special) h["special"] = static_cast<int>(*hand->special);
    j["hand"] = std::move(h);
  }
  json list = json::array();
  for (const BoardBall& b : balls)
    list.push_back({{"id", b.id},
                    {"state", static_cast<int>(b.state)},
                    {"shape", b.shape},
                    {"price", b.price},
                    {"p", vec(b.position)},
                    {"v", vec(b.velocity)}});
  j["balls"] = std::move(list);
  return j.dump();
}

std::optional<BoardRecord> BoardRecord::Parse(std::string_view text, std::string* error) {
  try {
    const json j = engine::ParseJson(text);
    if (!j.is_object()) throw Unreadable{"not an object"};
    BoardRecord r;
    r.score = readInt(j, "score");
    if (r.score < 0) throw Unreadable{"negative score"};
    if (j.contains("hand")) {
      const json& h = j.at("hand");
      Hand hand{readInt(h, "id"), readInt(h, "shape"), std::nullopt};
      checkOrdinary(hand.id, hand.shape);
      if (h.contains("special")) {
        // readState also accepts ordinary balls and coins, so the narrower check for a prop has to
        // follow.
        hand.special = readState(h, "special");
        if (!special(*hand.special)) throw Unreadable{"the hand's special ball is not a prop"};
      }
      r.hand = hand;
    }
    const json& list = j.at("balls");
    if (!list.is_array()) throw Unreadable{"balls is not a list"};
    // Checked before the loop, so an oversized list is turned down without reading its balls.
    if (list.size() > kMaxBalls) throw Unreadable{"more balls than a board holds"};
    for (const json& e : list) {
      BoardBall b;
      b.id = readInt(e, "id");
      b.state = readState(e, "state");
      b.shape = readInt(e, "shape");
      b.price = readInt(e, "price");
      b.position = readVec(e, "p");
      b.velocity = readVec(e, "v");
      if (ordinary(b.state)) checkOrdinary(b.id, b.shape);
      // The price also sets a restored coin's size, a tenth of it, so the upper limit of 100 keeps
      // the scale at 10 or less.
      if (b.state == BallState::COIN && (b.price <= 0 || b.price > 100))
        throw Unreadable{"a coin's price is off"};
      r.balls.push_back(b);
    }
    // Unreadable does not derive from std::exception, so it needs its own handler; the other one
    // receives library errors such as a missing key from at().
    return r;
  } catch (const Unreadable& e) {
    if (error) *error = e.reason;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}
