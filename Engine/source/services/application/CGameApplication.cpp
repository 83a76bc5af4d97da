#include "CGameApplication.h"

#include "MathUtils.h"

QEL::CGameApplication* g_GameApplication = nullptr;

namespace QEL
{
CGameApplication::CGameApplication()
    : m_LogicalSize(m_WindowedSize), m_SoundManager(&m_ResourceManager),
      m_FileSystem(std::make_unique<CFileSystem>(m_ResourcesMap, [this] { return m_SystemInfo.GetResourcesPath(); })),
      m_ResourceManager(*m_FileSystem, m_Log)
{
}

CGameApplication::~CGameApplication() { m_SoundManager.Shutdown(); }

bool CGameApplication::Init()
{
    FillSinTable();
    m_SystemInfo.Init();
    // The edition files always come from the disk: the pack is opened after them, under its mapped name.
    m_ResourcesMap.Load(m_EditionFile, m_EditionsFolder, m_ResourceManager);
    m_FileSystem->Init();
    m_Config.Load(m_ResourcesMap.GetRealPath(m_ConfigPath));
    bool useLog = false;
    m_Config.GetBool("use_log", &useLog);
    if (useLog)
        m_Log.Open("log.html");
    return true;
}
} // namespace QEL
