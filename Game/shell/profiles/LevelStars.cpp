#include "shell/profiles/LevelStars.h"

#include <algorithm>

int32_t BoundLevelsCount(int32_t configured) { return std::clamp(configured, 0, kMaxLevelsCount); }

int32_t LevelIndex(int32_t pack, int32_t level, int32_t levelsInPack) { return (pack - 1) * levelsInPack + level; }

int32_t StarsAt(const StarTable& stars, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= stars.size())
        return 0;
    return stars[static_cast<size_t>(index)];
}

int32_t LastCompletedLevel(const StarTable& stars)
{
    const int32_t lastIndex = static_cast<int32_t>(stars.size()) - 1;
    if (lastIndex < 1)
        return 0;
    if (StarsAt(stars, lastIndex) > 0)
        return lastIndex;
    int32_t completed = 0;
    while (completed + 1 <= lastIndex && StarsAt(stars, completed + 1) > 0)
        ++completed;
    return completed;
}

int32_t PackStars(const StarTable& stars, int32_t pack, int32_t levelsInPack)
{
    int32_t sum = 0;
    for (int32_t index = pack * levelsInPack + 1; index <= (pack + 1) * levelsInPack; ++index)
        sum += StarsAt(stars, index);
    return sum;
}

int32_t TotalStars(const StarTable& stars)
{
    int32_t sum = 0;
    for (int32_t index = 1; index < static_cast<int32_t>(stars.size()); ++index)
        sum += stars[static_cast<size_t>(index)];
    return sum;
}
