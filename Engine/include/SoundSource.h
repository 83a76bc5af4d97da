#pragma once
// One OpenAL source of the sound manager's pool, lent to a sound (or a video's sound track) while it plays.

#include <cstdint>

namespace QEL
{
struct SoundSource
{
    uint32_t source = 0;
    bool free = true;
};
} // namespace QEL
