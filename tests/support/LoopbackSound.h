#pragma once
// OpenAL Soft's loopback device as a test's sound card: nothing is mixed until the test renders it, so what is
// heard, and when, is counted in rendered samples and never depends on the machine's speed or load.

#include "support/SoundRecording.h"

#include <AL/alc.h>

#include <cstddef>

namespace QEL
{
class CSoundManager;
}

namespace qeltest
{
// The rate the loopback device mixes at; one step of a game frame at 60 frames a second.
constexpr long kLoopbackRate = kRecordingRate;
constexpr std::size_t kFrameStep = 735;

class LoopbackSound
{
  public:
    // Starts the manager on a new stereo float loopback device; false when OpenAL has none.
    bool Start(QEL::CSoundManager& manager);
    // Mixes the next frames into the recording. Only while the manager that owns the device is running.
    void Render(std::size_t frames);
    void RenderSeconds(double seconds);
    // What has been mixed so far, two channels at kLoopbackRate.
    const WaveFile& Recording() const { return m_Recording; }
    std::size_t FramesRendered() const { return m_Recording.Frames(); }
    double SecondsRendered() const { return static_cast<double>(FramesRendered()) / kLoopbackRate; }

  private:
    ALCdevice* m_Device = nullptr;
    WaveFile m_Recording{2, kLoopbackRate, {}};
};
} // namespace qeltest
