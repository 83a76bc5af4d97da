/*
 * Implements queue actions that wait, play a sound or call a function. The sound and callback
 * actions do their work in Start, and their Finish can do it without a Start. The wait is nothing
 * but a timing set in its constructor.
 */
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CPlaySoundAction.h"
#include "CSleepAction.h"

namespace QEL::veltrum::helpers
{
CSleepAction* CSleepAction::Create(float seconds) { return new CSleepAction(seconds); }

// The same value serves as duration and queue time.
CSleepAction::CSleepAction(float seconds) { SetTiming(seconds, seconds); }

CPlaySoundAction* CPlaySoundAction::Create(const std::string& name) { return new CPlaySoundAction(name); }

CPlaySoundAction::CPlaySoundAction(const std::string& name) : m_Name(name) {}

void CPlaySoundAction::Start()
{
    CBaseAction::Start();
    Play();
}

void CPlaySoundAction::Finish() { Play(); }

void CPlaySoundAction::Play() const
{
    // The manager ignores names its bank lacks.
    if (g_GameApplication && !m_Name.empty())
        g_GameApplication->GetSoundManager().Play(m_Name);
}

CCallbackAction* CCallbackAction::Create(std::function<void()> callback)
{
    return new CCallbackAction(std::move(callback));
}

CCallbackAction* CCallbackAction::CreateWithArgument(std::function<void(void*)> callback, void* argument)
{
    return new CCallbackAction(std::move(callback), argument);
}

CCallbackAction::CCallbackAction(std::function<void()> callback) : m_Callback(std::move(callback)) {}

CCallbackAction::CCallbackAction(std::function<void(void*)> callback, void* argument)
    : m_ArgumentCallback(std::move(callback)), m_Argument(argument)
{
}

void CCallbackAction::Start()
{
    CBaseAction::Start();
    // A function that stops its own queue has the queue finish this very action while it runs.
    m_Calling = true;
    Call();
    m_Calling = false;
}

void CCallbackAction::Finish()
{
    // Keeps a Finish that arrives from inside the running function from calling it a second time.
    // Outside that call, Finish runs the function itself.
    if (!m_Calling)
        Call();
}

void CCallbackAction::Call() const
{
    // An empty function is skipped. The argument is kept as a plain pointer, so what it points to
    // must outlive the last call.
    if (m_Callback)
        m_Callback();
    else if (m_ArgumentCallback)
        m_ArgumentCallback(m_Argument);
}
} // namespace QEL::veltrum::helpers
