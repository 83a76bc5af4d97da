#pragma once
// One trophy of a profile in one mode.

#include <cstdint>
#include <string>

struct TrophyRecord
{
    std::string id;     // such as "trophy_7"
    int32_t need = 0;   // the count that completes it
    int32_t count = 0;  // progress so far
    bool done = false;
};
