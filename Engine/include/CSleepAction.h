#pragma once
// Holds the queue for a number of seconds and does nothing else.

#include "CBaseAction.h"

namespace QEL::veltrum::helpers
{
class CSleepAction : public CBaseAction
{
  public:
    static CSleepAction* Create(float seconds);

    explicit CSleepAction(float seconds);
};
} // namespace QEL::veltrum::helpers
