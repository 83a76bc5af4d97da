#pragma once
// The star and level arithmetic of a game profile, over one mode's star table (one entry per level index,
// index 0 unused). Indexes outside the table read as 0 stars.

#include <cstddef>
#include <cstdint>
#include <vector>

using StarTable = std::vector<int32_t>;

// More levels than any edition has: the star tables of every profile are sized from the configured count.
constexpr int32_t kMaxLevelsCount = 5000;

// A configured `levels_count` held to 0 to kMaxLevelsCount.
int32_t BoundLevelsCount(int32_t configured);

// (pack - 1) x levelsInPack + level, pack and level counted from 1.
int32_t LevelIndex(int32_t pack, int32_t level, int32_t levelsInPack);
int32_t StarsAt(const StarTable& stars, int32_t index);
// The largest k such that every index from 1 to k has stars; the last index when that one has stars.
int32_t LastCompletedLevel(const StarTable& stars);
// The stars of indexes pack x levelsInPack + 1 to (pack + 1) x levelsInPack, pack counted from 0.
int32_t PackStars(const StarTable& stars, int32_t pack, int32_t levelsInPack);
// The stars of every index from 1 on.
int32_t TotalStars(const StarTable& stars);
