#pragma once
// The clock a clip plays by. The clip's own timer advances by the update steps; an audio output may take its place
// and report the time from the samples actually played.
//
// The time is kept in whole nanoseconds: adding float steps to a float time loses the small steps once the time
// grows, and frame boundaries must compare exactly.

#include <cstdint>

namespace platform::video
{
class TheoraTimer
{
  public:
    virtual ~TheoraTimer() = default;

    // Advances the time by timeStep seconds times the speed, unless paused.
    virtual void Update(float timeStep);
    virtual void Pause();
    virtual void Play();
    virtual bool IsPaused() const;
    // Moves the clock to a time in seconds (the clip rewinds its decoding to match).
    virtual void Seek(double time);

    double GetTime() const;
    std::int64_t GetTimeNanoseconds() const;
    void SetTime(double seconds);
    void SetTimeNanoseconds(std::int64_t nanoseconds);
    float GetSpeed() const;
    void SetSpeed(float speed);

  private:
    std::int64_t m_TimeNanoseconds = 0;
    float m_Speed = 1.0f;
    bool m_Paused = false;
};

std::int64_t SecondsToNanoseconds(double seconds);
} // namespace platform::video
