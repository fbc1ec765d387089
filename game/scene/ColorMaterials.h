#pragma once
#include <vector>

#include "game/board/BoardLook.h"

// The ten ball colours, one per id % 10: apart in hue and in brightness, so neighbours on the ladder differ
// in both.
std::vector<BoardMaterialPtr> MakeColorMaterials();
