#pragma once
// The hook through which a clip hands its decoded sound to the application, and the factory the video manager
// asks for one such hook per clip with a sound track.

namespace platform::video
{
class TheoraVideoClip;

class TheoraAudioInterface
{
  public:
    TheoraAudioInterface(TheoraVideoClip* owner, int channelCount, int frequency);
    virtual ~TheoraAudioInterface() = default;

    // Receives a block of float samples in [-1, 1] (nominally), channels interleaved; sampleCount counts every
    // channel's samples. Called on the decoding worker, never while the clip runs this object's timer calls.
    virtual void InsertData(float* samples, int sampleCount) = 0;

    TheoraVideoClip* GetClip() const;
    int GetNumChannels() const;
    int GetFrequency() const;

  protected:
    TheoraVideoClip* m_Clip;
    int m_NumChannels;
    int m_Frequency;
};

class TheoraAudioInterfaceFactory
{
  public:
    virtual ~TheoraAudioInterfaceFactory() = default;
    // The clip owns the object made here and deletes it with itself.
    virtual TheoraAudioInterface* CreateInstance(TheoraVideoClip* owner, int channelCount, int frequency) = 0;
};
} // namespace platform::video
