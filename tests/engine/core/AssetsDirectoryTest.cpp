/*
 * Checks how the assets directory is derived from the executable's path: share beside bin wins
 * when the program's folder exists there, otherwise the path compiled in is used. Only folders are
 * created; the executable itself never exists.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Resources;

TEST(AssetsDirectory, AnInstalledProgramUsesTheAssetsBesideItsBinFolderElseTheSourceTrees) {
  testing_support::TempDir prefix;
  const auto program = prefix.path() / "bin" / "ballmerge";
  std::filesystem::create_directories(program.parent_path());
  EXPECT_EQ(Resources::DefaultAssetsDirectory(program), BALLMERGE_ASSETS_DIR);

  // Created only now, so the same program path covers both outcomes.
  std::filesystem::create_directories(prefix.path() / "share" / "ballmerge");
  EXPECT_EQ(Resources::DefaultAssetsDirectory(program), prefix.path() / "share" / "ballmerge");
  // An unknown executable (no /proc) falls back to the source tree's.
  EXPECT_EQ(Resources::DefaultAssetsDirectory({}), BALLMERGE_ASSETS_DIR);
}

}  // namespace
