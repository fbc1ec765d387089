#include "sdk/config/expressions/EvalUtils.h"

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/config/core/SdkServices.h"

namespace NewLogic::eval {
namespace {

constexpr int kHookInterval = 100;  // instructions between two checks of the limits

// The state of one sandboxed run, reached from the allocator and the hook through the state's userdata.
struct Sandbox {
  std::size_t used = 0;
  std::size_t limit = EvalUtils::kMemoryLimit;
  long instructions = 0;
  std::chrono::steady_clock::time_point deadline;
  bool budgetSpent = false;
  const char* stop = nullptr;  // which limit ended the chunk
  const EvalValues* values = nullptr;
};

// Refuses any growth past the limit; Lua turns the refusal into a "not enough memory" error.
void* sandboxAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* box = static_cast<Sandbox*>(ud);
  const std::size_t old = ptr ? osize : 0;  // without a block, osize names the kind of object
  if (nsize == 0) {
    box->used -= old;
    std::free(ptr);
    return nullptr;
  }
  if (nsize > old && box->used - old + nsize > box->limit) return nullptr;
  void* block = std::realloc(ptr, nsize);
  if (!block) return nullptr;
  box->used = box->used - old + nsize;
  return block;
}

Sandbox& sandboxOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return *static_cast<Sandbox*>(ud);
}

// Stops the chunk once it has run its instructions or its time. Time matters too because one instruction
// can do a lot of work in C (comparing two long strings), which the count does not see. Once a limit is
// reached the hook fires on every instruction, so a pcall inside the chunk cannot catch the stop and carry
// on: the next instruction outside it stops again.
void budgetHook(lua_State* L, lua_Debug*) {
  Sandbox& box = sandboxOf(L);
  if (!box.budgetSpent) {
    box.instructions += kHookInterval;
    if (box.instructions >= EvalUtils::kInstructionBudget)
      box.stop = "instruction budget of 1000000 exceeded";
    else if (std::chrono::steady_clock::now() >= box.deadline)
      box.stop = "time limit of 30 ms exceeded";
    if (!box.stop) return;
    box.budgetSpent = true;
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
  }
  luaL_error(L, "%s", box.stop);
}

// Calls the library function kept as upvalue 1 with the arguments as given.
int callOriginal(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Finalizers run with debug hooks off, so one could loop past the budget: a metatable with __gc is refused.
// (Lua marks a table for finalization only when its metatable has __gc at setmetatable time.)
int guardedSetmetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL)
      return luaL_error(L, "finalizers (__gc) are not allowed in a condition");
    lua_pop(L, 1);
  }
  return callOriginal(L);
}

// A message handler runs where the error was raised; when that is the budget hook, hooks are off, so a
// handler that loops is never stopped. Here the handler runs after the unwinding, as an ordinary call that
// the hook sees. Arguments: f, handler, f's arguments.
int guardedXpcall(lua_State* L) {
  luaL_checktype(L, 2, LUA_TFUNCTION);
  const int arguments = lua_gettop(L) - 2;
  lua_rotate(L, 2, -1);  // f, arguments, handler
  lua_insert(L, 1);      // handler, f, arguments
  if (lua_pcall(L, arguments, LUA_MULTRET, 0) == LUA_OK) {
    lua_pushboolean(L, 1);
    lua_replace(L, 1);
    return lua_gettop(L);
  }
  lua_pushvalue(L, 1);
  lua_insert(L, -2);  // handler, handler, error
  lua_call(L, 1, 1);
  lua_pushboolean(L, 0);
  lua_replace(L, 1);
  return 2;
}

// The table functions loop in C over a length or a range, out of the hook's reach: a __len of 1e15 has
// table.insert shift that many slots, and table.move walks any range, of nils too. They take plain tables
// only, whose length is bounded by the memory limit, and table.move no range longer than such a table.
constexpr lua_Unsigned kLongestRange = EvalUtils::kMemoryLimit / 16;

void checkPlainTable(lua_State* L, int arg) {
  luaL_checktype(L, arg, LUA_TTABLE);
  if (lua_getmetatable(L, arg))
    luaL_argerror(L, arg, "a table with a metatable is not allowed in a condition");
}

int guardedTableFunction(lua_State* L) {
  checkPlainTable(L, 1);
  return callOriginal(L);
}

int guardedTableMove(lua_State* L) {
  checkPlainTable(L, 1);
  const lua_Integer first = luaL_checkinteger(L, 2);
  const lua_Integer last = luaL_checkinteger(L, 3);
  if (!lua_isnoneornil(L, 5)) checkPlainTable(L, 5);
  if (last >= first && static_cast<lua_Unsigned>(last) - static_cast<lua_Unsigned>(first) >= kLongestRange)
    return luaL_error(L, "table.move of more than %d elements", static_cast<int>(kLongestRange));
  return callOriginal(L);
}

// An empty piece repeated 1e18 times loops 1e18 times in C to build nothing.
int guardedRep(lua_State* L) {
  std::size_t piece = 0, separator = 0;
  luaL_checklstring(L, 1, &piece);
  luaL_checkinteger(L, 2);
  luaL_optlstring(L, 3, "", &separator);
  if (piece + separator > 0) return callOriginal(L);
  lua_pushliteral(L, "");
  return 1;
}

// Replaces field `name` of the table on top of the stack by `guard`, which keeps the original as upvalue 1.
void wrapField(lua_State* L, const char* name, lua_CFunction guard) {
  lua_getfield(L, -1, name);
  lua_pushcclosure(L, guard, 1);
  lua_setfield(L, -2, name);
}

// Runs under lua_pcall, so a memory error while opening the libraries or setting the variables is an error
// like any other. Only trivially destructible locals here: an error leaves this frame by longjmp.
int setUpSandbox(lua_State* L) {
  Sandbox& box = sandboxOf(L);
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_pop(L, 4);

  // The base library's doors to files, the loader, the collector and the terminal.
  for (const char* name : {"load", "loadfile", "dofile", "require", "collectgarbage", "print", "warn"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  // Every C function left in the sandbox does work bounded by the memory limit, or is wrapped here so that it
  // does; the rest of the libraries' functions are constant time or bounded by the size of their arguments.
  lua_pushglobaltable(L);
  wrapField(L, "setmetatable", guardedSetmetatable);
  wrapField(L, "xpcall", guardedXpcall);
  lua_pop(L, 1);
  lua_getglobal(L, LUA_TABLIBNAME);
  for (const char* name : {"concat", "insert", "remove", "sort", "unpack"})
    wrapField(L, name, guardedTableFunction);
  wrapField(L, "move", guardedTableMove);
  lua_pop(L, 1);
  // Pattern matching backtracks in C, out of the hook's reach: ".-.-.-.-b" against a long subject would run
  // for hours. Conditions compare numbers; they need none of these, nor the binary packing.
  lua_getglobal(L, LUA_STRLIBNAME);
  for (const char* name : {"dump", "find", "match", "gmatch", "gsub", "pack", "packsize", "unpack"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  wrapField(L, "rep", guardedRep);
  lua_pop(L, 1);
  // getmetatable("") answers false instead of the string library's metatable.
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1)) {
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
  }
  lua_pop(L, 1);

  const EvalValues& values = *box.values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto& entry = *(values.begin() + static_cast<std::ptrdiff_t>(i));
    const EvalValue& value = entry.second;
    if (const auto* b = std::get_if<bool>(&value))
      lua_pushboolean(L, *b);
    else if (const auto* i32 = std::get_if<std::int32_t>(&value))
      lua_pushinteger(L, *i32);
    else if (const auto* i64 = std::get_if<std::int64_t>(&value))
      lua_pushinteger(L, *i64);
    else if (const auto* f = std::get_if<float>(&value))
      lua_pushnumber(L, *f);
    else if (const auto* d = std::get_if<double>(&value))
      lua_pushnumber(L, *d);
    else if (const auto* s = std::get_if<std::string>(&value))
      lua_pushlstring(L, s->data(), s->size());
    else
      lua_pushnil(L);
    lua_setglobal(L, entry.first.c_str());
  }
  return 0;
}

std::string errorText(lua_State* L, int status) {
  if (status == LUA_ERRMEM) return "not enough memory (the condition's limit is 1 MiB)";
  if (const char* text = lua_tostring(L, -1)) return text;
  return fmt::format("(error object is a {0} value)", luaL_typename(L, -1));
}

// Builds the data table column for a value, in the order of types that decides it.
void addColumn(DataTableExpression& table, const std::string& name, const EvalValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) return table.AddColumn(name, ColumnType::Boolean, *b);
  if (const auto* i64 = std::get_if<std::int64_t>(&value))
    return table.AddColumn(name, ColumnType::Int64, *i64);
  if (const auto* f = std::get_if<float>(&value))
    return table.AddColumn(name, ColumnType::Double, static_cast<double>(*f));
  if (const auto* d = std::get_if<double>(&value)) return table.AddColumn(name, ColumnType::Double, *d);
  if (const auto* i32 = std::get_if<std::int32_t>(&value))
    return table.AddColumn(name, ColumnType::Int32, *i32);
  if (const auto* s = std::get_if<std::string>(&value)) return table.AddColumn(name, ColumnType::String, *s);
  engine::Debug::LogError("EvalExpression GetType Error!");
  table.AddColumn(name, ColumnType::Int32, std::monostate{});
}

std::string displayText(const EvalValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
          return fmt::format("{}", v);
        else
          return ToDisplayText(TableValue(v));
      },
      value);
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return out.append(text.substr(start));
}

}  // namespace

EvalUtils::LuaOutcome EvalUtils::RunSandboxed(std::string_view chunk, const EvalValues& values) {
  Sandbox box;
  box.values = &values;
  lua_State* L = lua_newstate(sandboxAlloc, &box);
  if (!L) return {false, "not enough memory to create a Lua state"};
  LuaOutcome outcome;
  lua_pushcfunction(L, setUpSandbox);
  int status = lua_pcall(L, 0, 0, 0);
  if (status == LUA_OK) {
    // Text only: a precompiled chunk could break the interpreter's assumptions.
    status = luaL_loadbufferx(L, chunk.data(), chunk.size(), "=EvalExpression2", "t");
    if (status == LUA_OK) {
      box.deadline = std::chrono::steady_clock::now() + EvalUtils::kTimeLimit;
      lua_sethook(L, budgetHook, LUA_MASKCOUNT, kHookInterval);
      status = lua_pcall(L, 0, 1, 0);
    }
  }
  if (status != LUA_OK) {
    outcome.error = errorText(L, status);
  } else if (lua_type(L, -1) == LUA_TBOOLEAN) {
    outcome.result = lua_toboolean(L, -1) != 0;
  } else if (lua_type(L, -1) == LUA_TNUMBER) {
    outcome.result = lua_tonumber(L, -1) != 0;
  }
  lua_close(L);
  return outcome;
}

bool EvalUtils::EvalExpression2(std::string_view expression, const EvalValues& values) {
  std::string chunk = "return";
  chunk.append(expression);
  LuaOutcome outcome = RunSandboxed(chunk, values);
  if (outcome.error.empty()) return outcome.result;
  VexoGames::Utils::StringMap parameters;
  parameters["error"] = outcome.error;
  VexoGames::Config::SdkServices::TrackEvent("EvalExpression2Error", &parameters, nullptr);
  engine::Debug::Log("EvalExpression2Error==" + outcome.error);
  return false;
}

bool EvalUtils::EvalExpression(std::string_view expression, const EvalValues& values) {
  const std::string rewritten =
      replaceAll(replaceAll(replaceAll(expression, "&&", "And"), "||", "Or"), "!", "Not ");

  DataTableExpression table;
  for (const auto& [name, value] : values) {
    engine::Debug::Log("key=" + name + ", value=" + displayText(value));
    addColumn(table, name, value);
  }
  table.AddColumn("RAND", ColumnType::Int32, static_cast<std::int32_t>(engine::Random::Range(0, 100)));
  // The result column: a value of that name clashes with it, as in a data table.
  table.AddColumn("RESULT", ColumnType::Boolean, std::monostate{});
  const TableValue result = table.Evaluate(rewritten);
  if (const auto* b = std::get_if<bool>(&result)) return *b;
  throw ExpressionError("The expression's result is " +
                        std::string(result.index() == 0 ? "empty" : "not a boolean") + ": " +
                        ToDisplayText(result));
}

}  // namespace NewLogic::eval
