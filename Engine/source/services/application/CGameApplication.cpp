#include "CGameApplication.h"

#include "MathUtils.h"

QEL::CGameApplication* g_GameApplication = nullptr;

namespace QEL
{
CGameApplication::CGameApplication() : m_LogicalSize(m_WindowedSize) {}

bool CGameApplication::Init()
{
    FillSinTable();
    m_SystemInfo.Init();
    m_Config.Load(m_ConfigPath);
    bool useLog = false;
    m_Config.GetBool("use_log", &useLog);
    if (useLog)
        m_Log.Open("log.html");
    return true;
}
} // namespace QEL
