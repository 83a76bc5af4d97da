/*
 * Stores a sound hook's clip, channel count and frequency as given, without checks, and hands them
 * back; the clip pointer is not owned.
 */
#include "video/TheoraAudioInterface.h"

namespace platform::video
{
TheoraAudioInterface::TheoraAudioInterface(TheoraVideoClip* owner, int channelCount, int frequency)
    : m_Clip(owner), m_NumChannels(channelCount), m_Frequency(frequency)
{
}

TheoraVideoClip* TheoraAudioInterface::GetClip() const { return m_Clip; }

int TheoraAudioInterface::GetNumChannels() const { return m_NumChannels; }

int TheoraAudioInterface::GetFrequency() const { return m_Frequency; }
} // namespace platform::video
