#pragma once
// What every fuzz target shares: a quiet log, a throw-away data directory for stored settings and record
// files, and a check that stops the run with a message when a property of the code under test fails.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

// The data directory of this run, in memory where the machine has /dev/shm (files are written for every
// input); removed when the fuzzer exits normally.
inline const std::filesystem::path& DataDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/ballmerge-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(DataDir(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

inline void QuietEngine() {
  engine::Debug::SetTerminalOutput(false);
  engine::Debug::MarkMainThread();
  engine::Application::SetPersistentDataPath(DataDir());
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
