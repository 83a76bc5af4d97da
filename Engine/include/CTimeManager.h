#pragma once
// The frame clock on the platform's millisecond clock (a fake clock in tests).

#include "ITimeManager.h"

namespace QEL
{
class CTimeManager : public ITimeManager
{
  public:
    void Init() override;
    double GetDeltaTime() override;
    double GetCurrentTime() override;
    double GetElapsedTime() override;

  private:
    double m_RememberedTime = 0.0;
};
} // namespace QEL
