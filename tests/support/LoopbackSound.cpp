/*
 * Opens a loopback device, hands it to the sound manager and pulls mixed sound out of it on
 * request. Start() must succeed before rendering has an effect; after that each Render() call
 * appends to the same recording, so its length is the time that has passed for the sound.
 */
#include "support/LoopbackSound.h"

#include "CSoundManager.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

namespace qeltest
{
bool LoopbackSound::Start(QEL::CSoundManager& manager)
{
    m_Device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!m_Device)
        return false;
    // No limiter: the levels heard are the gains set.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   ALCint(kLoopbackRate),
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,       0};
    manager.Init(m_Device, attributes);
    return manager.HasDevice();
}

void LoopbackSound::Render(std::size_t frames)
{
    if (!m_Device || frames == 0)
        return;
    const std::size_t at = m_Recording.samples.size();
    // A stereo frame takes two floats. The write address is worked out after this resize, which
    // may move the samples.
    m_Recording.samples.resize(at + frames * 2);
    alcRenderSamplesSOFT(m_Device, m_Recording.samples.data() + at, static_cast<ALCsizei>(frames));
}

void LoopbackSound::RenderSeconds(double seconds)
{
    // Adding 0.5 before the cut rounds to the nearest frame: 99.6 becomes 100, not 99.
    Render(static_cast<std::size_t>(seconds * kLoopbackRate + 0.5));
}
} // namespace qeltest
