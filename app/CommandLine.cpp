/*
 * Turns the program's arguments into one filled Options value or a one-line error, and holds the
 * help text. ParseCommandLine walks the list once from left to right and stops at the first bad
 * flag, so a caller gets either a complete result or a message. Flags it does not match itself go
 * to ParseHostFlag and then ParseWindowFlag, and one that both decline is unknown. A repeated flag
 * overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <cmath>
#include "engine/core/CharConv.h"

#include <fmt/format.h>

#include "engine/core/Application.h"

namespace app {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  // The whole text must be used up: "12x" converts to 12 but leaves ptr at the x, so it is
  // refused, as are empty text and numbers out of range for T.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string Usage() {
  return "usage: ballmerge [--headless] [--bot] [--seconds N] [--data-dir DIR] [--seed S]\n"
         "                 [--log-level info|warning|error] [--lang cn|en] [--help]\n"
         "                 [--size WxH] [--screenshot FILE] [--frames N]\n"
         "                 [--sdk-host] [--config-url TEMPLATE] [--report-url BASE] [--error-url URL]\n"
         "                 [--tracking-url URL] [--log-test-error-every S]\n"
         "  --headless        run without a window, stepping frames of 1/60 s of game time back to back\n"
         "  --bot             launch every ball as soon as it is ready, the board turned to a random angle\n"
         "  --seconds N       quit cleanly after N seconds of game time\n"
         "  --data-dir DIR    persistent data directory (default ~/.local/share/ballmerge)\n"
         "  --seed S          seed of the random generator (default 1)\n"
         "  --log-level L     lowest level written to the terminal: info, warning or error\n"
         "  --lang cn|en      language of the game's texts (default: the system's, Chinese gives cn)\n"
         "  --size WxH        size of the window in pixels (default 1280x720; 720x1280 is a portrait phone)\n"
         "  --screenshot FILE step --frames frames of 1/60 s in the window, write the last as a PNG, quit\n"
         "  --frames N        frames before the screenshot (default 120)\n"
         "  --help            show this text\n" +
         HostUsage();
}

std::string SystemLanguageFor(const std::string& lang) {
  // Anything but "cn" gives English; ParseCommandLine has already limited --lang to the two codes.
  return lang == "cn" ? "Chinese" : "English";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  // Set before the loop so that --data-dir can replace it.
  o.dataDir = engine::Application::DefaultDataPath();
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Moves i onto the value it returns, so the loop's own ++i then steps to the next flag. At the
    // end of the list it leaves i alone and returns nothing.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (flag == "--help" || flag == "-h") {
      // Parsing goes on, so a bad flag after --help still ends in an error.
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--bot") {
      o.bot = true;
    } else if (flag == "--seconds") {
      auto v = value();
      double seconds = 0;
      // from_chars also reads "inf" and "nan", and nan < 0 is false, hence the isfinite test; 0 is
      // accepted.
      if (!v || !parseNumber(*v, seconds) || !std::isfinite(seconds) || seconds < 0)
        return fail(fmt::format("--seconds needs a number of seconds >= 0, got '{0}'", v.value_or("")));
      o.seconds = seconds;
    } else if (flag == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return fail("--data-dir needs a directory");
      o.dataDir = *v;
    } else if (flag == "--seed") {
      auto v = value();
      if (!v || !parseNumber(*v, o.seed))
        return fail(fmt::format("--seed needs a non-negative integer, got '{0}'", v.value_or("")));
    } else if (flag == "--log-level") {
      auto v = value();
      o.logLevelGiven = true;
      // An empty optional equals none of these strings, so a missing value falls through to the
      // error branch.
      if (v == "info")
        o.logLevel = engine::LogLevel::Info;
      else if (v == "warning")
        o.logLevel = engine::LogLevel::Warning;
      else if (v == "error")
        o.logLevel = engine::LogLevel::Error;
      else
        return fail(fmt::format("--log-level needs info, warning or error, got '{0}'", v.value_or("")));
    } else if (flag == "--lang") {
      auto v = value();
      if (v != "cn" && v != "en")
        return fail(fmt::format("--lang needs cn or en, got '{0}'", v.value_or("")));
      o.lang = *v;
    } else if (HostFlagResult host = ParseHostFlag(args, i, o.host); host.handled) {
      // A handled flag can still carry an error, for instance over its value, so both fields are
      // checked.
      if (!host.error.empty()) return fail(host.error);
    } else if (WindowFlagResult window = ParseWindowFlag(args, i, o.window); window.handled) {
      if (!window.error.empty()) return fail(window.error);
    } else {
      return fail(fmt::format("unknown flag '{0}'", flag));
    }
  }
  return {o, {}};
}

}  // namespace app
