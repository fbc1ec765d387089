/*
 * Exercises the two condition evaluators of EvalUtils. EvalExpression2 runs a condition as Lua and
 * turns a failure into false, one tracked event and a log line; EvalExpression handles data-table
 * syntax and throws ExpressionError to its caller. The fixture registers a recording tracker and a
 * log capture, and most tests walk a table of expressions with the values bound to their
 * variables. Tests that count events clear the tracker before each evaluation, since it
 * accumulates over the whole test.
 */
#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/expressions/EvalUtils.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/ProcessState.h"

namespace {

using NewLogic::eval::EvalUtils;
using NewLogic::eval::EvalValues;
using NewLogic::eval::ExpressionError;

// A tracker that keeps what it was handed.
class RecordingTracker : public VexoGames::Tracking::DataTracker {
 public:
  struct Event {
    std::string name;
    std::string error;
  };
  void init(const std::string&) override {}
  void login() override {}
  void trackEvent(const std::string& eventName, const std::string&, VexoGames::Utils::StringMap* parameters,
                  VexoGames::Utils::StringMap* atadInfoParameters) override {
    std::string error;
    // The map may be null, the key absent or its value empty; all three are recorded as an empty
    // error text.
    if (parameters && parameters->count("error")) error = parameters->at("error").value_or("");
    EXPECT_EQ(atadInfoParameters, nullptr);
    events.push_back({eventName, error});
  }
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}

  std::vector<Event> events;
};

class EvalUtilsTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  EvalUtilsTest() {
    VexoGames::Tracking::RegisterStartupHooks();
    // The manager has to deliver to this very object, because the tests read tracker.events
    // directly.
    VexoGames::Tracking::DataTrackingManager::Instance()->RegisterTracker(tracker);
  }

  RecordingTracker tracker;
  sdk_config_testing::LogCapture log;
};

TEST_F(EvalUtilsTest, LuaConditionsGiveTheirTruthAndFailuresGiveFalseWithOneErrorEvent) {
  struct Case {
    const char* expression;
    EvalValues values;
    bool result;
    bool error;
  };
  // The condition is glued straight onto "return", so it needs a leading space or a parenthesis.
  // Results do not follow Lua's own truthiness: 0.5 and 1 give true, while 0, a string, a table
  // and nil give false without counting as errors. Of several returned values the first decides,
  // so "1, false" is true.
  const std::vector<Case> cases = {
      {" times >= 3", {{"times", 3}}, true, false},
      {" times >= 3", {{"times", 2}}, false, false},
      {" contribution", {{"contribution", 0.0}}, false, false},
      {" contribution", {{"contribution", 0.5}}, true, false},
      {"(times >= 3)", {{"times", 4}}, true, false},
      {" times >= 10 and ecpm > 40.5", {{"times", std::int64_t{12}}, {"ecpm", 45.25f}}, true, false},
      {" conditionTimes ~= 2 or not flag", {{"conditionTimes", 2}, {"flag", false}}, true, false},
      {" name == 'vip'", {{"name", std::string("vip")}}, true, false},
      {" 'yes'", {}, false, false},
      {" nil", {}, false, false},
      {" {}", {}, false, false},
      {" 0", {}, false, false},
      {" 1, false", {}, true, false},
      {"times >= 3", {{"times", 5}}, false, true},  // fuses with "return"
      {" undefinedName > 1", {}, false, true},
      {" times >=", {{"times", 5}}, false, true},
      {" error('boom')", {}, false, true},
      {" error({})", {}, false, true},
  };
  for (const auto& c : cases) {
    tracker.events.clear();
    EXPECT_EQ(EvalUtils::EvalExpression2(c.expression, c.values), c.result) << c.expression;
    // Asserted rather than expected, because the checks below index the first event.
    ASSERT_EQ(tracker.events.size(), c.error ? 1u : 0u) << c.expression;
    if (c.error) {
      EXPECT_EQ(tracker.events[0].name, "EvalExpression2Error");
      // Holds even for error({}), where the raised value is a table and carries no message of its
      // own.
      EXPECT_FALSE(tracker.events[0].error.empty());
      EXPECT_TRUE(log.Has("EvalExpression2Error==" + tracker.events[0].error)) << c.expression;
    }
  }
}

TEST_F(EvalUtilsTest, HostileConditionsAreStoppedOrRefusedAndReportedLikeAnyOtherError) {
  testing_support::TempDir scratch;
  // Two of the cases try to create this file. The folder is new, so the file can exist later only
  // if one of them got through.
  const std::string marker = (scratch.path() / "ran").string();
  // Covers endless loops, runaway memory and recursion, system access, costly pattern matching and
  // long loops inside library functions. Several cases would come out true if the limit were
  // merely caught: in "pcall(...) or true", a pcall that swallowed the budget error would return
  // false and the "or" would then yield true. So the false result shows that the abort passes
  // through pcall and xpcall.
  const std::string cases[] = {
      " (function() while true do end end)()",
      " pcall(function() while true do end end) or true",
      " (function() local t = {} while true do t[#t + 1] = {} end end)()",
      " string.rep('x', 2^30)",
      " (function() local s = 'x' while true do s = s .. s end end)()",
      " (function() local function f() return 1 + f() end return f() end)()",
      " os.execute('touch " + marker + "')",
      " io.open('" + marker + "', 'w')",
      " load('return 1')()",
      " dofile('/etc/hostname')",
      " require('os')",
      " string.dump(function() end)",
      " collectgarbage('count') > 0",
      " getmetatable('').__index.rep('x', 3) == 'xxx'",
      " debug.getinfo(1)",
      " string.rep('a', 3000):find(string.rep('.-', 6) .. 'b')",
      " ('a'):rep(3000):match(('a?'):rep(30) .. ('a'):rep(30))",
      " (function() setmetatable({}, {__gc = function() while true do end end}) return true end)()",
      // A message handler once ran where the budget hook raised its error, with hooks off.
      " xpcall(error, function() while true do end end)",
      " xpcall(function() while true do end end, function() while true do end end)",
      " xpcall(function() while true do end end, xpcall, function() while true do end end)",
      // Loops in C over a range or a length that a metatable makes up.
      " table.move({}, 1, 3e8, 2)",
      " table.move({}, 1, math.maxinteger, 2)",
      " table.move({}, -math.maxinteger, math.maxinteger, 1)",
      " table.insert(setmetatable({}, {__len = function() return 1e15 end}), 1, 0)",
      " table.remove(setmetatable({}, {__len = function() return math.maxinteger end}), 1)",
      " table.concat(setmetatable({}, {__index = rawlen}), '', 1, 1e15)",
      " table.sort(setmetatable({}, {__len = function() return 2^31 - 2 end}), rawequal)",
      " select('#', table.unpack({}, 1, 1e8)) > 0",
      " string.format('%099999d', 1)",
      " string.rep('x', 1e6, ('y'):rep(1e5))",
      " utf8.char(0x7FFFFFFF, 0x7FFFFFFF)",
      " string.pack('s', 'x')",
  };
  for (const auto& expression : cases) {
    tracker.events.clear();
    EXPECT_FALSE(EvalUtils::EvalExpression2(expression, {})) << expression;
    ASSERT_EQ(tracker.events.size(), 1u) << expression;
    EXPECT_EQ(tracker.events[0].name, "EvalExpression2Error");
  }
  // A false result alone would not rule out a side effect, so the file system is checked as well.
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Builds nothing, once by looping 1e18 times in C.
  EXPECT_FALSE(EvalUtils::EvalExpression2(" #(''):rep(1e18) + #(''):rep(math.maxinteger, '') > 0", {}));

  // Few instructions, each a long compare in C: the time limit ends it.
  tracker.events.clear();
  // Both strings hold 250000 equal characters but are built separately. Lua does not intern long
  // strings, so every == compares the whole contents while costing very few VM instructions. A
  // limit on instructions alone would take far too long to trigger here.
  EXPECT_FALSE(
      EvalUtils::EvalExpression2(" (function() local a, b = ('x'):rep(250000), ('x'):rep(249999) .. 'x' "
                                 "while true do local _ = a == b end end)()",
                                 {}));
  ASSERT_EQ(tracker.events.size(), 1u);
  EXPECT_NE(tracker.events[0].error.find("time limit"), std::string::npos) << tracker.events[0].error;
  // What stays allowed inside the limits.
  EXPECT_TRUE(EvalUtils::EvalExpression2(" #string.rep('x', 100000) == 100000", {}));
  // With times at 4, max(4, 2) is 4 and the concatenation gives '12'.
  EXPECT_TRUE(EvalUtils::EvalExpression2(" math.max(times, 2) == 4 and table.concat({1, 2}) == '12'",
                                         {{"times", 4}}));
  EXPECT_TRUE(EvalUtils::EvalExpression2(" ('%d'):format(7) == '7'", {}));
  // Moving {1, 2, 3} to start at index 2 gives {1, 1, 2, 3}, so unpacking from 4 yields 3. The
  // xpcall returns false and then the handler's result, and select picks that second value, 'e'.
  EXPECT_TRUE(
      EvalUtils::EvalExpression2(" table.unpack(table.move({1, 2, 3}, 1, 3, 2), 4) == 3 and select(2, "
                                 "xpcall(error, tostring, 'e')) == 'e'",
                                 {}));
  EXPECT_TRUE(
      EvalUtils::EvalExpression2(" getmetatable(setmetatable({}, {__index = {v = 3}})).__index.v == 3", {}));
}

TEST_F(EvalUtilsTest, APrecompiledChunkIsRefused) {
  lua_State* L = luaL_newstate();
  ASSERT_EQ(luaL_loadstring(L, "return true"), LUA_OK);
  std::string bytecode;
  // Lua hands the compiled chunk over in pieces, so the writer appends each one; returning 0 tells
  // it to carry on.
  lua_dump(
      L,
      [](lua_State*, const void* p, size_t n, void* ud) {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
        return 0;
      },
      &bytecode, 0);
  lua_close(L);
  // Called directly because the outcome carries the error text. The chunk would return true if it
  // ran, so false together with the word "binary" shows it was turned away at loading.
  const auto outcome = EvalUtils::RunSandboxed(bytecode, {});
  EXPECT_FALSE(outcome.result);
  EXPECT_NE(outcome.error.find("binary"), std::string::npos) << outcome.error;
}

// The order matters: each pair first sets something and then looks for it in the next call. The
// third call also removes string.upper, so the fourth proves that library tables are renewed along
// with the globals.
TEST_F(EvalUtilsTest, SuccessiveCallsNeverSeeEachOthersVariables) {
  EXPECT_TRUE(EvalUtils::EvalExpression2(" a == 1", {{"a", 1}}));
  EXPECT_TRUE(EvalUtils::EvalExpression2(" a == nil", {}));
  EXPECT_TRUE(
      EvalUtils::EvalExpression2(" (function() leaked = 5 string.upper = nil return true end)()", {}));
  EXPECT_TRUE(EvalUtils::EvalExpression2(" leaked == nil and string.upper('a') == 'A'", {}));
  // Comparing an unset global with nil is no error, so none of the four calls may report one.
  EXPECT_TRUE(tracker.events.empty());
}

TEST_F(EvalUtilsTest, DataTableConditionsFollowTheRewrittenOperators) {
  struct Case {
    const char* expression;
    EvalValues values;
    bool result;
  };
  // Symbols and words are interchangeable: && is And, || is Or, ! is Not. Strings compare without
  // regard to case, a doubled quote stands for one quote, and brackets may enclose a column name.
  // Not binds looser than a comparison: with a at 2, "Not a = 1 AND a >= 2" reads as (Not (a = 1))
  // And (a >= 2), which is true. Division keeps the fraction, so 3 / 2 is 1.5.
  const std::vector<Case> cases = {
      {"a > 1 && b < 2", {{"a", 2}, {"b", 1}}, true},
      {"a > 1 && b < 2", {{"a", 2}, {"b", 3}}, false},
      {"a > 1 || b = 5", {{"a", 0}, {"b", 5}}, true},
      {"a <> 1", {{"a", 2}}, true},
      {"!(a > 1)", {{"a", 2}}, false},
      {"Not a = 1 AND a >= 2", {{"a", 2}}, true},
      {"name = 'VIP'", {{"name", std::string("vip")}}, true},
      {"name = 'it''s'", {{"name", std::string("it's")}}, true},
      {"x * 2 + 1 = 7", {{"x", 3}}, true},
      {"(x + 1) * 2 = 8 and x / 2 = 1.5 and x % 2 = 1 and x Mod 2 = 1", {{"x", 3}}, true},
      {"-x < 0", {{"x", 3}}, true},
      {"ecpm >= 30.5", {{"ecpm", 30.5f}}, true},
      {"contribution > 0.25", {{"contribution", 0.3}}, true},
      {"big > 3000000000", {{"big", std::int64_t{4000000000}}}, true},
      {"flag", {{"flag", true}}, true},
      {"Not flag Or flag = False", {{"flag", true}}, false},
      {"[times] >= 3", {{"times", 3}}, true},
      {"TIMES >= 3", {{"times", 3}}, true},
      {"RAND >= 0 And RAND <= 99", {}, true},
      {"label + '!' = 'UserA!'", {{"label", std::string("UserA")}}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EvalUtils::EvalExpression(c.expression, c.values), c.result) << c.expression;
  // The evaluator logs the values it is given, with booleans written as True rather than true.
  EXPECT_TRUE(log.Has("key=a, value=2"));
  EXPECT_TRUE(log.Has("key=flag, value=True"));

  // Adds 1 to 0 twenty thousand times. A long flat chain is legitimate and has to evaluate, unlike
  // the deep nesting that the next test expects to be rejected.
  std::string chain = "0";
  for (int i = 0; i < 20000; ++i) chain += " + 1";
  EXPECT_TRUE(EvalUtils::EvalExpression(chain + " = 20000", {}));
}

TEST_F(EvalUtilsTest, DataTableErrorsReachTheCaller) {
  struct Case {
    const char* expression;
    EvalValues values;
  };
  // Besides syntax errors, these cover unknown columns, results that are not boolean, mixed types,
  // division by zero and clashing names. Since case is ignored, "a" and "A" collide, and so does a
  // supplied "rand" with the built-in RAND.
  const std::vector<Case> cases = {
      {"a != 1", {{"a", 2}}},                  // "!" becomes "Not ", which cannot follow a value
      {"a > 1&&b < 2", {{"a", 2}, {"b", 1}}},  // "1And" is no token
      {"missing > 1", {}},
      {"a +", {{"a", 1}}},
      {"a", {{"a", 1}}},  // not a boolean
      {"'text'", {}},
      {"x = 1", {{"x", std::monostate{}}}},  // an empty value gives an empty result
      {"a > 'many'", {{"a", 1}}},
      {"flag + 1 > 0", {{"flag", true}}},
      {"1 / 0 > 0", {}},
      {"a = 1", {{"a", 1}, {"A", 2}}},  // columns are named without regard to case
      {"RAND > 1", {{"rand", 5}}},
      {"(1 = 1", {}},
      {"1 = 1 And", {}},
      {"'open", {}},
  };
  for (const auto& c : cases)
    EXPECT_THROW(EvalUtils::EvalExpression(c.expression, c.values), ExpressionError) << c.expression;
  EXPECT_TRUE(log.Has("EvalExpression GetType Error!", engine::LogType::Error));

  // Nesting this deep must end in an exception the caller can catch, not in an exhausted stack.
  // The expression itself is well formed, so depth is the only reason to refuse it.
  const std::string deep = std::string(100000, '(') + "1 = 1" + std::string(100000, ')');
  EXPECT_THROW(EvalUtils::EvalExpression(deep, {}), ExpressionError);
  EXPECT_THROW(EvalUtils::EvalExpression(std::string(100000, '!') + "true", {}), ExpressionError);
}

TEST_F(EvalUtilsTest, RandHoldsForAboutItsShareOfCalls) {
  // A fixed seed makes the engine's random sequence repeatable from run to run.
  engine::Random::InitState(99);
  int held = 0;
  constexpr int calls = 3000;
  // Each true adds 1 to the count and each false adds 0.
  for (int i = 0; i < calls; ++i) held += EvalUtils::EvalExpression("RAND < 30", {});
  // RAND takes whole values from 0 to 99, so 30 of 100 satisfy the condition and about 900 of the
  // 3000 calls should hold. The tolerance accepts roughly 810 to 990.
  EXPECT_NEAR(held / static_cast<double>(calls), 0.30, 0.03);
}

}  // namespace
