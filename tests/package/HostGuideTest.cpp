// The host developer's guide quotes the example host; the package test builds the example, so a sample that
// still appears in it word for word still compiles.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GameRunRecords.h"

namespace {

// Lines without their leading spaces, so a quoted method matches at any indentation.
std::string Unindented(const std::string& text) {
  std::string out;
  for (const auto& line : testing_support::Lines(text)) {
    const auto first = line.find_first_not_of(' ');
    out += (first == std::string::npos ? std::string() : line.substr(first)) + "\n";
  }
  return out;
}

// The fenced blocks of the given language.
std::vector<std::string> Samples(const std::string& markdown, const std::string& language) {
  std::vector<std::string> samples;
  std::istringstream in(markdown);
  std::string line, sample;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line == "```" + language) {
      inside = true;
      sample.clear();
    } else if (inside && line == "```") {
      inside = false;
      samples.push_back(sample);
    } else if (inside) {
      sample += line + "\n";
    }
  }
  return samples;
}

TEST(HostGuide, EveryCodeSampleIsTakenFromTheExampleHost) {
  const std::string guide = testing_support::ReadFile(BALLMERGE_SOURCE_DIR "/docs/sdk.md");
  const struct {
    const char* language;
    const char* file;
  } sources[] = {{"cpp", "/examples/minimal_host/main.cpp"},
                 {"cmake", "/examples/minimal_host/CMakeLists.txt"}};
  for (const auto& source : sources) {
    const std::string code =
        Unindented(testing_support::ReadFile(std::string(BALLMERGE_SOURCE_DIR) + source.file));
    const auto samples = Samples(guide, source.language);
    EXPECT_FALSE(samples.empty()) << source.language;
    for (const auto& sample : samples)
      EXPECT_NE(code.find(Unindented(sample)), std::string::npos) << source.file << " lacks:\n" << sample;
  }
}

}  // namespace
