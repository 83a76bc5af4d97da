#include "CGameApplication.h"

#include "CTextureManager.h"
#include "EngineUtils.h"
#include "MathUtils.h"

#include "window/Cursor.h"

QEL::CGameApplication* g_GameApplication = nullptr;

namespace QEL
{
// The font table and the localisation keep a reference to the cache, built later, and use it only when they
// load; the cast only keeps the compiler from taking the binding for a read.
CGameApplication::CGameApplication()
    : m_LogicalSize(m_WindowedSize), m_FontManager(static_cast<CResourceManager&>(m_ResourceManager)),
      m_Localization(m_ResourceManager, [this] { return m_SystemInfo.GetLocale(); }),
      m_PlayersManager([this]() -> IFileSystem& { return *m_FileSystem; }, m_Config),
      m_SoundManager(&m_ResourceManager), m_TextureManager(std::make_unique<CTextureManager>(m_Render)),
      m_FileSystem(std::make_unique<CFileSystem>(m_ResourcesMap, [this] { return m_SystemInfo.GetResourcesPath(); })),
      m_Render(*this), m_TextureAtlases(m_ResourceManager), m_ResourceManager(*m_FileSystem, m_Log, m_TextureManager.get())
{
    m_PlayersManager.SetSettingsApplier([this](CBasePlayer& player) { ApplyPlayerSettings(player); });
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
    m_Localization.Load(m_LocalizationPath);
    return true;
}

void CGameApplication::LoadFonts() { m_FontManager.LoadFonts(m_FontsListPath); }

void CGameApplication::ApplyPlayerSettings(const CBasePlayer& player)
{
    if (player.IsCustomCursor())
        platform::window::SetNoCursor();
    else
        ShowSystemCursor();
    // Profile volumes run from 0 to 100, group volumes from 0 to 1.
    m_SoundManager.SetGroupVolume(player.GetSoundVolume() / 100.0f, "ambience");
    m_SoundManager.SetGroupVolume(player.GetSoundVolume() / 100.0f, "sounds");
    m_SoundManager.SetGroupVolume(player.GetMusicVolume() / 100.0f, "music");
}

void CGameApplication::LoadPlayers()
{
    std::string company;
    std::string product;
    std::string publisher;
    m_Config.GetString("company_name", &company);
    m_Config.GetString("product_name", &product);
    m_Config.GetString("publisher_name", &publisher);
    m_PlayersManager.InitPaths(company, product, publisher);
    m_PlayersManager.LoadAll();
    m_PlayersManager.PostLoadAll();
}
} // namespace QEL
