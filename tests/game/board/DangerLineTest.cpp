#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/game/board/BoardFixture.h"

namespace {

class DangerLine : public BoardFixture {};

// The line's diagnostic writes the count of balls near it when the count changes, only while someone takes
// information lines; whoever listens again gets the count as it is then, even one equal to the last line.
TEST_F(DangerLine, TheCountNearTheLineIsWrittenWhenItChangesAndAfreshToANewListener) {
  StartBoardWithoutDrift();
  engine::Debug::SetLevel(engine::LogLevel::Error);  // the terminal takes no information lines
  Frames(1);
  std::vector<std::string> counts;
  auto listen = [&counts] {
    return engine::Debug::logMessageReceived().Subscribe(
        [&counts](const std::string& line, const std::string&, engine::LogType) {
          if (!line.empty() &&
              std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
            counts.push_back(line);
        });
  };
  const glm::vec3 line = engine::GameObject::Find("DeadLine")->transform().position();

  engine::Subscription listening = listen();
  Frames(1);
  ASSERT_EQ(counts.size(), 1u);
  const int before = std::stoi(counts[0]);
  Ball& near = PlaceBall(0, {line.x, RestingHeight(0), line.z});
  Frames(3);
  EXPECT_EQ(counts, (std::vector<std::string>{std::to_string(before), std::to_string(before + 1)}));

  listening.Reset();
  near.DisapperLost();
  Frames(2);
  PlaceBall(0, {line.x, RestingHeight(0), line.z});
  Frames(1);
  counts.clear();
  listening = listen();
  Frames(2);
  EXPECT_EQ(counts, std::vector<std::string>{std::to_string(before + 1)});
}

}  // namespace
