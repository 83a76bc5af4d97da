#pragma once
// The layout shapes of the level generator, each grown to a tile count.

#include "MahjongBoard.h"

#include <string>
#include <vector>

// The shape ("pyramid", "towers", "bridge", "spiral", "ring", "stairs", "arch") at the smallest size that holds the
// count within the floors, trimmed from its top floor inwards to exactly the count. False when it cannot be done.
bool GrowShape(const std::string& shape, int count, int floors, std::vector<TileCell>& cells,
               std::string& error);
