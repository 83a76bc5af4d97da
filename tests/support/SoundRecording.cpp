/*
 * Splits a recording into bursts in one pass over the first channel, bridging silences shorter
 * than the gap.
 */
#include "support/SoundRecording.h"

namespace qeltest
{
std::vector<Burst> FindBursts(const WaveFile& wave, std::size_t gapFrames)
{
    std::vector<Burst> bursts;
    // Starting with a full gap makes the first loud frame open a burst.
    std::size_t quiet = gapFrames;
    for (std::size_t frame = 0; frame < wave.Frames(); ++frame)
    {
        if (std::abs(wave.At(frame)) < 1e-3f)
        {
            ++quiet;
            continue;
        }
        if (quiet >= gapFrames)
            bursts.push_back(Burst{frame, 0});
        quiet = 0;
        bursts.back().frames = frame + 1 - bursts.back().first;
    }
    return bursts;
}
} // namespace qeltest
