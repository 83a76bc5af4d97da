#pragma once
// The one application object of the process: owns the engine services, runs the engine's start-up in a
// fixed order and holds the frame-timing state. g_GameApplication points to it for the whole run.

#include "CConfig.h"
#include "CFileSystem.h"
#include "CFontManager.h"
#include "CInputManager.h"
#include "CLocalization.h"
#include "CLog.h"
#include "CMesh.h"
#include "CPlayersManager.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CResourceManager.h"
#include "CResourcesMap.h"
#include "CSoundManager.h"
#include "CSystemInfo.h"
#include "CTextureAtlases.h"
#include "FocusChangeType.h"
#include "IOperatingSystem.h"
#include "ITextureManager.h"
#include "ITimeManager.h"
#include "RenderChangeType.h"
#include "Vector.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace platform::video
{
class TheoraVideoManager;
}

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

    // The first start-up stage: ReadConfiguration, then OpenLogAndTexts. False, with neither log nor texts,
    // when the configuration could not be read.
    bool Init();
    // The sine table, the system information, the edition and its resources map (from the disk), the pack
    // file and the configuration store. Writes nothing, so that a start that must end here (another copy
    // runs, the configuration is damaged) leaves the files of the running copy as they are. Answers whether
    // the configuration was read.
    bool ReadConfiguration();
    // When `use_log` is set the log file "log.html" (emptied), then the texts of the localisation path.
    void OpenLogAndTexts();
    // The second stage and the whole run: window, clock, device, engine load and init hook, the message loop,
    // then the sound's shut-down. Answers true once the loop has ended, false when no window could be made.
    bool Run();
    // The services that need the window and the device: textures, fonts, atlases, sound, video, profiles;
    // ends with the init hook.
    void LoadEngine();
    // Ends the loop (once): sets the quit flag, saves every profile and, when `survey` is set, opens the web
    // link that "../link.xml" names.
    void Exit();
    // The player closed the window: ends the game unless the close-request hook holds the close (the game asks
    // first, as where progress could not be saved).
    void RequestClose();

    // One frame step each, called by every unpaused pass of the message loop: Update takes the capped time
    // step and decides whether the frame is due; Draw draws a due frame within the budget of the second. After a
    // wait on a still screen, Update runs the whole wait in steps no longer than the cap, so timers keep time.
    void Update();
    void Draw();
    // Whole milliseconds of frame time before the next draw is due (at least 1).
    unsigned GetMillisecondsToNextDraw() const;
    // Still: a second of drawn frames has repeated the picture on screen, and the frames owed to the last message
    // have been drawn. Whatever moves ends it; a change that was asked for in time (a caret's blink) or that a
    // message made (a hover) does not, nor does a message that changes nothing on screen.
    bool IsStill() const;
    // A message was handled: the frames that show what it changes are drawn as they fall due, the one after it and
    // the one after that frame's end (which adds the children the message queued).
    void NoteMessage() { m_FramesOwedToMessage = kFramesOwedToAMessage; }
    // How long the loop may wait for a message before its next pass (at least 1 ms): until the next draw is due,
    // or, on a still screen, until the soonest pass that the last update asked for, a quarter second at most.
    unsigned GetMillisecondsToNextPass() const;
    // Asked during an update by what keeps time on a still screen (a running action, a caret's blink, a hint's
    // delay): the next pass comes within these seconds of this one; 0 keeps a pass at every due draw. A frame
    // that differs in the step that reaches a moment so asked for is the change that was asked for, and leaves
    // a still screen still.
    void RequestPassWithin(double seconds);
    // The soonest pass asked for since the current time step began (the longest still wait when none was).
    double GetPassWantedWithin() const { return m_PassWantedWithin; }
    // Still, a pass comes at least this often: what keeps time without asking (the music's next song, a sound
    // that ended) is heard or seen at most this late.
    static constexpr double kLongestStillWaitSeconds = 0.25;

    // Stores the flag, takes the full-screen or windowed size as the logical size and rebuilds the window.
    void SetFullscreen(bool fullscreen);
    // The first half of SetFullscreen: flag and logical size only (the window service's own switches).
    void StoreFullscreenState(bool fullscreen);

    // Input entries of the window procedure; with the log open, presses, releases and keys are traced in it.
    // OnKeyUp first moves the debug index: F5 resets it to -1, F6
    // lowers it (never below -1), F7 raises it.
    void OnMouseDown(int button);
    void OnMouseUp(int button);
    void OnMouseWheel(int notches);
    void OnKeyUp(int virtualKey);
    // The hooks that the window procedure and the renderer reach directly.
    void OnMouseMove();
    void OnKeyDown(int virtualKey);
    void OnRenderChange(RenderChangeType change);
    void OnFocusChange(FocusChangeType change);

    using Callback = std::function<void()>;
    using RenderCallback = std::function<void(CRenderState&)>;
    using KeyCallback = std::function<void(int)>;
    using ButtonCallback = std::function<void(int)>;
    using RenderChangeCallback = std::function<void(RenderChangeType)>;
    using FocusChangeCallback = std::function<void(FocusChangeType)>;
    void SetInitCallback(Callback callback) { m_InitCallback = std::move(callback); }
    void SetUpdateCallback(Callback callback) { m_UpdateCallback = std::move(callback); }
    void SetRenderCallback(RenderCallback callback) { m_RenderCallback = std::move(callback); }
    void SetPostRenderCallback(Callback callback) { m_PostRenderCallback = std::move(callback); }
    void SetKeyDownCallback(KeyCallback callback) { m_KeyDownCallback = std::move(callback); }
    void SetKeyUpCallback(KeyCallback callback) { m_KeyUpCallback = std::move(callback); }
    void SetMouseMoveCallback(Callback callback) { m_MouseMoveCallback = std::move(callback); }
    void SetMouseDownCallback(ButtonCallback callback) { m_MouseDownCallback = std::move(callback); }
    void SetMouseUpCallback(ButtonCallback callback) { m_MouseUpCallback = std::move(callback); }
    void SetRenderChangeCallback(RenderChangeCallback callback) { m_RenderChangeCallback = std::move(callback); }
    void SetFocusChangeCallback(FocusChangeCallback callback) { m_FocusChangeCallback = std::move(callback); }
    // Called once when the program begins to end, before the profiles are saved: work of other threads that
    // reaches the engine stops there.
    void SetExitCallback(Callback callback) { m_ExitCallback = std::move(callback); }
    // Answers whether the window's close may end the game now; false holds it.
    void SetCloseRequestCallback(std::function<bool()> callback) { m_CloseRequestCallback = std::move(callback); }

    // The engine load's font step (after the fallback texture, before the atlases): reads the fonts list.
    void LoadFonts();
    // The engine load's video step (after the sound): the video manager, with its messages discarded and the
    // OpenAL sound output of the sound manager for every clip with a sound track.
    void LoadVideoManager();

    // The engine load's profile steps: the save folder from the configuration strings `company_name`,
    // `product_name` and `publisher_name`, every profile read (the current one's settings applied), then
    // PostLoad on every slot. The engine load calls it after the video manager and before the init hook.
    void LoadPlayers();
    // A profile's cursor choice, full screen or window, and volumes take effect (the volumes once a sound bank
    // is loaded); the profile manager calls it for the current profile when it has loaded them all.
    void ApplyPlayerSettings(const CBasePlayer& player);

    CConfig& GetConfig() { return m_Config; }
    CLog& GetLog() { return m_Log; }
    CSystemInfo& GetSystemInfo() { return m_SystemInfo; }
    CInputManager& GetInputManager() { return m_InputManager; }
    CRenderState& GetRenderState() { return m_RenderState; }
    IFileSystem& GetFileSystem() { return *m_FileSystem; }
    CResourcesMap& GetResourcesMap() { return m_ResourcesMap; }
    CResourceManager& GetResourceManager() { return m_ResourceManager; }
    CSoundManager& GetSoundManager() { return m_SoundManager; }
    IOperatingSystem& GetOperatingSystem() { return *m_OperatingSystem; }
    ITimeManager& GetTimeManager() { return *m_TimeManager; }
    // Null until the engine load has made it.
    platform::video::TheoraVideoManager* GetVideoManager() { return m_VideoManager.get(); }
    ITextureManager& GetTextureManager() { return *m_TextureManager; }
    CRender& GetRender() { return m_Render; }
    CTextureAtlases& GetTextureAtlases() { return m_TextureAtlases; }

    // Engine-load steps of the texture service, after the device exists: the fallback texture, then every
    // atlas descriptor of the atlas folder in listing order.
    void LoadFallbackTexture();
    void LoadTextureAtlases();
    CFontManager& GetFontManager() { return m_FontManager; }
    CLocalization& GetLocalization() { return m_Localization; }
    CPlayersManager& GetPlayersManager() { return m_PlayersManager; }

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
    // Frames drawn in the current second of frame time (the budget allows 60 after the first second).
    int GetFramesThisSecond() const { return m_FramesThisSecond; }

    // Seconds: the current frame's time step and the sum of all steps.
    double GetFrameTime() const { return m_FrameTime; }
    double GetTotalTime() const { return m_TotalTime; }

    // A line in the log when it is open: what the end-to-end runs follow (input, scene switches).
    void Trace(const std::string& text);

  private:
    // A second of drawn frames has repeated the picture on screen (a message may still owe frames).
    bool HasRepeatedLongEnough() const;
    std::string PointerText() const;
    // One time step of Update: the draw decision, the step times the developer speed-up, the clocks, sound and
    // the update hook.
    void RunTimeStep(double step, double speedUp);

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
    std::unique_ptr<platform::video::TheoraVideoManager> m_VideoManager;
    CSoundManager m_SoundManager;
    std::unique_ptr<IOperatingSystem> m_OperatingSystem;
    std::unique_ptr<ITimeManager> m_TimeManager;
    std::unique_ptr<ITextureManager> m_TextureManager;
    std::unique_ptr<CFileSystem> m_FileSystem;
    CRender m_Render;
    CSystemInfo m_SystemInfo;
    CInputManager m_InputManager;
    CRenderState m_RenderState;
    CTextureAtlases m_TextureAtlases;
    CResourcesMap m_ResourcesMap;
    CResourceManager m_ResourceManager;
    double m_DrawAccumulator = 0.0;
    float m_DrawDue = 0.0f;
    int m_DebugIndex = -1;
    int m_FramesThisSecond = 0;
    float m_SecondAccumulator = 0.0f;
    int m_RepeatedFramesInARow = 0;
    static constexpr int kFramesOwedToAMessage = 2;
    int m_FramesOwedToMessage = 0;
    bool m_LastFrameRepeated = false;
    double m_PassWantedWithin = kLongestStillWaitSeconds;
    // The soonest moment asked for in the last step, in seconds after it, however far (none: infinity); and
    // whether a step has reached such a moment since the last drawn frame.
    double m_MomentAskedWithin = std::numeric_limits<double>::infinity();
    bool m_AskedChangeDue = false;
    Callback m_InitCallback;
    Callback m_UpdateCallback;
    RenderCallback m_RenderCallback;
    Callback m_PostRenderCallback;
    KeyCallback m_KeyDownCallback;
    KeyCallback m_KeyUpCallback;
    Callback m_MouseMoveCallback;
    ButtonCallback m_MouseDownCallback;
    ButtonCallback m_MouseUpCallback;
    std::function<void(int)> m_MouseWheelCallback;
    RenderChangeCallback m_RenderChangeCallback;
    FocusChangeCallback m_FocusChangeCallback;
    Callback m_ExitCallback;
    std::function<bool()> m_CloseRequestCallback;
};
} // namespace QEL

// The application object; set by the start-up (tests may point it at an application of their own).
extern QEL::CGameApplication* g_GameApplication;
