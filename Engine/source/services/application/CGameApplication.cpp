#include "CGameApplication.h"

#include "CTextureManager.h"
#include "MathUtils.h"

#include "video/TheoraVideoManager.h"

QEL::CGameApplication* g_GameApplication = nullptr;

namespace QEL
{
// The font table and the localisation keep a reference to the cache, built later, and use it only when they
// load; the cast only keeps the compiler from taking the binding for a read.
CGameApplication::CGameApplication()
    : m_LogicalSize(m_WindowedSize), m_FontManager(static_cast<CResourceManager&>(m_ResourceManager)),
      m_Localization(m_ResourceManager, [this] { return m_SystemInfo.GetLocale(); }),
      m_SoundManager(&m_ResourceManager), m_TextureManager(std::make_unique<CTextureManager>(m_Render)),
      m_FileSystem(std::make_unique<CFileSystem>(m_ResourcesMap, [this] { return m_SystemInfo.GetResourcesPath(); })),
      m_Render(*this), m_TextureAtlases(m_ResourceManager), m_ResourceManager(*m_FileSystem, m_Log, m_TextureManager.get())
{
}

CGameApplication::~CGameApplication()
{
    // Video clips play through the sound device, which goes next.
    m_VideoManager.reset();
    m_SoundManager.Shutdown();
}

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
    m_Localization.Load(m_LocalizationPath);
    return true;
}

void CGameApplication::LoadFonts() { m_FontManager.LoadFonts(m_FontsListPath); }
} // namespace QEL
