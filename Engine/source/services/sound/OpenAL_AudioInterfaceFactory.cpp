/*
 * Makes the sound output for a video clip, or logs an error and returns null when the track's
 * channel count or frequency cannot be played.
 */
#include "OpenAL_AudioInterfaceFactory.h"

#include "ConsoleOutput.h"
#include "OpenAL_AudioInterface.h"

#include <string>

namespace QEL
{
OpenAL_AudioInterfaceFactory::OpenAL_AudioInterfaceFactory(CSoundManager& sounds) : m_Sounds(sounds) {}

platform::video::TheoraAudioInterface* OpenAL_AudioInterfaceFactory::CreateInstance(
    platform::video::TheoraVideoClip* owner, int channelCount, int frequency)
{
    // Without an output the clip decodes no sound and its pictures run on its own clock.
    if (!OpenAL_AudioInterface::IsPlayableTrack(channelCount, frequency))
    {
        ConsoleError("Video sound of " + std::to_string(channelCount) + " channels at " + std::to_string(frequency) +
                     " Hz is not played (1 to 2 channels, " + std::to_string(OpenAL_AudioInterface::kMinFrequency) +
                     " to " + std::to_string(OpenAL_AudioInterface::kMaxFrequency) + " Hz): the video plays silent");
        return nullptr;
    }
    // The factory keeps no pointer to the object, so the caller has to delete it. When no pooled
    // source is free an object is still returned, which drops samples and keeps time by the base
    // timer.
    return new OpenAL_AudioInterface(m_Sounds, owner, channelCount, frequency);
}
} // namespace QEL
