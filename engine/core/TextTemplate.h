#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// `text` with every "{0}" replaced by the first value, "{1}" by the second and so on; everything else, other
// braces included, stays as written. For templates that come from outside (a command line, a remote
// configuration): as a format string, "{0:x>300000000}" would allocate 300 MB.
std::string FillTemplate(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace engine
