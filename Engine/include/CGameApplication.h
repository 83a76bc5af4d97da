#pragma once
// The one application object of the process: owns the engine services, runs the engine's start-up in a
// fixed order and holds the frame-timing state. g_GameApplication points to it for the whole run.

#include "CConfig.h"
#include "CFileSystem.h"
#include "CFontManager.h"
#include "CInputManager.h"
#include "CLocalization.h"
#include "CLog.h"
#include "CPlayersManager.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CResourceManager.h"
#include "CResourcesMap.h"
#include "CSoundManager.h"
#include "CSystemInfo.h"
#include "CTextureAtlases.h"
#include "ITextureManager.h"
#include "Vector.h"

#include <memory>
#include <string>

namespace QEL
{
class CGameApplication
{
  public:
    CGameApplication();
    // Sound goes first: its sounds hold resources of the cache, and its focus watcher must end before them.
    virtual ~CGameApplication();
    CGameApplication(const CGameApplication&) = delete;
    CGameApplication& operator=(const CGameApplication&) = delete;

    virtual int GetDebugIndex() const { return m_DebugIndex; }
    virtual void SetDebugIndex(int index) { m_DebugIndex = index; }

    // The first start-up stage: the sine table, the system information, the edition and its resources map
    // (from the disk), the pack file, the configuration store, when `use_log` is set the log file "log.html",
    // and the texts of the localisation path. Each step reports its own failures; answers true.
    bool Init();

    // The engine load's font step (after the fallback texture, before the atlases): reads the fonts list.
    void LoadFonts();

    // The engine load's profile steps: the save folder from the configuration strings `company_name`,
    // `product_name` and `publisher_name`, every profile read (the current one's settings applied), then
    // PostLoad on every slot. The engine load calls it after the video manager and before the init hook.
    void LoadPlayers();
    // A profile's cursor choice and volumes take effect (the volumes once a sound bank is loaded); the profile
    // manager calls it for the current profile when it has loaded them all.
    void ApplyPlayerSettings(const CBasePlayer& player);

    CConfig& GetConfig() { return m_Config; }
    CLog& GetLog() { return m_Log; }
    CSystemInfo& GetSystemInfo() { return m_SystemInfo; }
    CInputManager& GetInputManager() { return m_InputManager; }
    CRenderState& GetRenderState() { return m_RenderState; }
    IFileSystem& GetFileSystem() { return *m_FileSystem; }
    CResourcesMap& GetResourcesMap() { return m_ResourcesMap; }
    CResourceManager& GetResourceManager() { return m_ResourceManager; }
    ITextureManager& GetTextureManager() { return *m_TextureManager; }
    CRender& GetRender() { return m_Render; }
    CTextureAtlases& GetTextureAtlases() { return m_TextureAtlases; }
    CFontManager& GetFontManager() { return m_FontManager; }
    CLocalization& GetLocalization() { return m_Localization; }
    CSoundManager& GetSoundManager() { return m_SoundManager; }
    CPlayersManager& GetPlayersManager() { return m_PlayersManager; }

    // Engine-load steps of the texture service, after the device exists: the fallback texture, then every
    // atlas descriptor of the atlas folder in listing order.
    void LoadFallbackTexture();
    void LoadTextureAtlases();

    const std::string& GetFontsListPath() const { return m_FontsListPath; }
    const std::string& GetLocalizationPath() const { return m_LocalizationPath; }
    const std::string& GetSoundBankPath() const { return m_SoundBankPath; }
    const std::string& GetConfigPath() const { return m_ConfigPath; }
    const std::string& GetAtlasFolder() const { return m_AtlasFolder; }
    const std::string& GetEditionFile() const { return m_EditionFile; }
    const std::string& GetEditionsFolder() const { return m_EditionsFolder; }
    void SetFontsListPath(const std::string& path) { m_FontsListPath = path; }
    void SetLocalizationPath(const std::string& path) { m_LocalizationPath = path; }
    void SetSoundBankPath(const std::string& path) { m_SoundBankPath = path; }
    void SetConfigPath(const std::string& path) { m_ConfigPath = path; }
    void SetAtlasFolder(const std::string& path) { m_AtlasFolder = path; }
    void SetEditionFile(const std::string& path) { m_EditionFile = path; }
    void SetEditionsFolder(const std::string& path) { m_EditionsFolder = path; }

    const Vector& GetFullscreenSize() const { return m_FullscreenSize; }
    const Vector& GetWindowedSize() const { return m_WindowedSize; }
    Vector GetDesignSize() const { return m_DesignSize; }
    // The design size after every viewport update; the pointer mapping and the widget layout read it.
    Vector& GetLogicalSize() { return m_LogicalSize; }
    void SetFullscreenSize(const Vector& size) { m_FullscreenSize = size; }
    void SetWindowedSize(const Vector& size) { m_WindowedSize = size; }
    void SetDesignSize(const Vector& size) { m_DesignSize = size; }

    bool IsFullscreen() const { return m_Fullscreen; }
    bool IsQuit() const { return m_Quit; }
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

    // Seconds: the current frame's time step and the sum of all steps.
    double GetFrameTime() const { return m_FrameTime; }
    double GetTotalTime() const { return m_TotalTime; }

  private:
    // Declared in the order the services build on each other; later services join in their place.
    std::string m_FontsListPath = "xml/fonts.xml";
    std::string m_LocalizationPath = "xml/strings.xml";
    std::string m_SoundBankPath;
    std::string m_ConfigPath = "xml/config.xml";
    std::string m_AtlasFolder = "atlases";
    std::string m_EditionFile = "edition.xml";
    std::string m_EditionsFolder = "xml/editions";
    Vector m_FullscreenSize{1024.0f, 768.0f, 0.0f};
    Vector m_WindowedSize{1024.0f, 768.0f, 0.0f};
    Vector m_DesignSize{1024.0f, 768.0f, 0.0f};
    Vector m_LogicalSize;
    bool m_Fullscreen = false;
    bool m_Quit = false;
    bool m_Paused = false;
    double m_FrameTime = 0.0;
    double m_TotalTime = 0.0;
    CConfig m_Config;
    CLog m_Log;
    CFontManager m_FontManager;
    CLocalization m_Localization;
    CPlayersManager m_PlayersManager;
    CSoundManager m_SoundManager;
    std::unique_ptr<ITextureManager> m_TextureManager;
    std::unique_ptr<CFileSystem> m_FileSystem;
    CRender m_Render;
    CSystemInfo m_SystemInfo;
    CInputManager m_InputManager;
    CRenderState m_RenderState;
    CTextureAtlases m_TextureAtlases;
    CResourcesMap m_ResourcesMap;
    CResourceManager m_ResourceManager;
    int m_DebugIndex = -1;
};
} // namespace QEL

// The application object; set by the start-up (tests may point it at an application of their own).
extern QEL::CGameApplication* g_GameApplication;
