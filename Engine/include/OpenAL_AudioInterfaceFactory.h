#pragma once
// Given to the video manager by the engine load: makes one OpenAL sound output for every clip with a sound track.

#include "video/TheoraAudioInterface.h"

namespace QEL
{
class CSoundManager;

class OpenAL_AudioInterfaceFactory : public platform::video::TheoraAudioInterfaceFactory
{
  public:
    // The sound manager lends the sources; it outlives every clip.
    explicit OpenAL_AudioInterfaceFactory(CSoundManager& sounds);

    // Null, with a console line, for a track the output cannot play.
    platform::video::TheoraAudioInterface* CreateInstance(platform::video::TheoraVideoClip* owner, int channelCount,
                                                          int frequency) override;

  private:
    CSoundManager& m_Sounds;
};
} // namespace QEL
