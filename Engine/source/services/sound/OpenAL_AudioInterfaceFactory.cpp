#include "OpenAL_AudioInterfaceFactory.h"

#include "OpenAL_AudioInterface.h"

namespace QEL
{
OpenAL_AudioInterfaceFactory::OpenAL_AudioInterfaceFactory(CSoundManager& sounds) : m_Sounds(sounds) {}

platform::video::TheoraAudioInterface* OpenAL_AudioInterfaceFactory::CreateInstance(
    platform::video::TheoraVideoClip* owner, int channelCount, int frequency)
{
    return new OpenAL_AudioInterface(m_Sounds, owner, channelCount, frequency);
}
} // namespace QEL
