#pragma once
// The values a condition from the server may name, one of each kind the game hands over, an absent one too.
#include <cstdint>
#include <string>
#include <variant>

#include "sdk/config/expressions/EvalUtils.h"

namespace fuzz {

inline const NewLogic::eval::EvalValues& ExpressionValues() {
  static const NewLogic::eval::EvalValues values = [] {
    NewLogic::eval::EvalValues v;
    v["times"] = std::int32_t{3};
    v["contribution"] = 1.5;
    v["ecpm"] = 35.5f;
    v["hour"] = std::int64_t{23};
    v["label"] = std::string("UserA");
    v["first"] = true;
    v["missing"] = std::monostate{};
    return v;
  }();
  return values;
}

}  // namespace fuzz
