#pragma once
// Calls a function when it starts (or is finished early): a plain one, or one given a pointer argument.

#include "CBaseAction.h"

#include <functional>

namespace QEL::veltrum::helpers
{
class CCallbackAction : public CBaseAction
{
  public:
    static CCallbackAction* Create(std::function<void()> callback);
    static CCallbackAction* CreateWithArgument(std::function<void(void*)> callback, void* argument);

    explicit CCallbackAction(std::function<void()> callback);
    CCallbackAction(std::function<void(void*)> callback, void* argument);

    void Start() override;
    // Calls the function, unless it is the function itself that has the action finished.
    void Finish() override;

  private:
    void Call() const;

    std::function<void()> m_Callback;
    std::function<void(void*)> m_ArgumentCallback;
    void* m_Argument = nullptr;
    bool m_Calling = false;
};
} // namespace QEL::veltrum::helpers
