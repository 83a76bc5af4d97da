#include "CGameApplication.h"

#include "COperatingSystem.h"
#include "CTextureManager.h"
#include "CTimeManager.h"
#include "CXMLResource.h"
#include "EngineUtils.h"
#include "FramePasses.h"
#include "MathUtils.h"

#include "clock/Clock.h"
#include "gfx/Device.h"
#include "video/TheoraVideoManager.h"
#include "window/Cursor.h"
#include "window/Desktop.h"
#include "window/Shell.h"
#include "window/VirtualKeys.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

QEL::CGameApplication* g_GameApplication = nullptr;

namespace QEL
{
namespace
{
// The single-precision limits of the frame step, as the frame rules have always compared them.
constexpr double kMaxFrameTime = static_cast<double>(0.04f);
constexpr double kDrawInterval = 0.016;
constexpr int kFramesPerSecond = 60;
constexpr int kCheatSpeedUp = 10;
// A second of drawn frames that all repeat the picture on screen, with no message among them: the screen is still.
constexpr int kRepeatedFramesBeforeStill = 60;
// What asked for a moment counts its own time in single precision: a step this much short of it reaches it.
constexpr double kAskedMomentTolerance = 1e-4;
// Milliseconds a wait may fall short of a whole one and still be that one.
constexpr double kWaitRoundingSlack = 1e-3;
// A still wait is caught up in time steps up to this long after it; beyond it (the program was stopped) time is
// dropped, as a long frame's is.
constexpr double kLongestCatchUpSeconds = CGameApplication::kLongestStillWaitSeconds + kMaxFrameTime;

// The back buffer of full screen covers the desktop.
Vector DesktopSize()
{
    platform::window::DesktopMetrics desktop;
    platform::window::GetDesktopMetrics(desktop);
    return Vector(static_cast<float>(desktop.width), static_cast<float>(desktop.height), 0.0f);
}
} // namespace

CGameApplication::CGameApplication()
    : m_LogicalSize(m_WindowedSize), m_FontManager(static_cast<CResourceManager&>(m_ResourceManager)),
      m_Localization(m_ResourceManager, [this] { return m_SystemInfo.GetLocale(); }),
      m_PlayersManager([this]() -> IFileSystem& { return *m_FileSystem; }, m_Config), m_SoundManager(&m_ResourceManager),
      m_OperatingSystem(std::make_unique<COperatingSystem>(*this)),
      m_TimeManager(std::make_unique<CTimeManager>()),
      m_TextureManager(std::make_unique<CTextureManager>(m_Render)),
      m_FileSystem(std::make_unique<CFileSystem>(m_ResourcesMap, [this] { return m_SystemInfo.GetResourcesPath(); })),
      m_Render(*this), m_TextureAtlases(m_ResourceManager), m_ResourceManager(*m_FileSystem, m_Log, m_TextureManager.get())
{
    m_Render.SetRenderChangeCallback([this](int change) { OnRenderChange(static_cast<RenderChangeType>(change)); });
    m_Render.SetScreenSizeQuery(DesktopSize);
    m_PlayersManager.SetSettingsApplier([this](CBasePlayer& current) { ApplyPlayerSettings(current); });
    m_PlayersManager.SetLog(&m_Log);
}

CGameApplication::~CGameApplication()
{
    // Video clips play through the sound device, which goes next.
    m_VideoManager.reset();
    m_SoundManager.Shutdown();
}

bool CGameApplication::Init()
{
    if (!ReadConfiguration())
        return false;
    OpenLogAndTexts();
    return true;
}

bool CGameApplication::ReadConfiguration()
{
    FillSinTable();
    m_SystemInfo.Init();
    // The edition files always come from the disk: the pack is opened after them, under its mapped name.
    m_ResourcesMap.Load(m_EditionFile, m_EditionsFolder, m_ResourceManager);
    m_FileSystem->Init();
    return m_Config.Load(m_ResourcesMap.GetRealPath(m_ConfigPath));
}

void CGameApplication::OpenLogAndTexts()
{
    bool useLog = false;
    m_Config.GetBool("use_log", &useLog);
    if (useLog)
        m_Log.Open("log.html");
    m_Localization.Load(m_LocalizationPath);
}

bool CGameApplication::Run()
{
    m_LogicalSize = m_WindowedSize;
    m_SystemInfo.UpdateViewport(m_WindowedSize, m_LogicalSize);
    // Without a window there is nothing to show the game in; the reason is on the console already.
    if (!m_OperatingSystem->CreateGameWindow())
        return false;
    m_TimeManager->Init();
    std::srand(static_cast<unsigned>(platform::clock::TimeGetTime() & 0xFFFFFFFFu));
    m_Render.CreateDirect3D(static_cast<COperatingSystem&>(*m_OperatingSystem).GetDeviceWindow());
    LoadEngine();
    m_OperatingSystem->Run();
    // The watcher is stopped and joined, sources, buffers and the context released, then the device closed.
    m_SoundManager.Shutdown();
    return true;
}

void CGameApplication::LoadEngine()
{
    LoadFallbackTexture();
    LoadFonts();
    LoadTextureAtlases();
    m_SoundManager.SetForegroundCheck([this] { return m_OperatingSystem->IsForeground(); });
    m_SoundManager.Init();
    if (!m_SoundBankPath.empty())
        m_SoundManager.LoadFromXML(m_SoundBankPath);

    LoadVideoManager();

    LoadPlayers();

    m_Log.Success("Complete loading engine!");
    m_Log.Info("Starting load game code!");
    if (m_InitCallback)
        m_InitCallback();
}

void CGameApplication::RequestClose()
{
    if (!m_CloseRequestCallback || m_CloseRequestCallback())
        Exit();
}

void CGameApplication::Exit()
{
    if (m_Quit)
        return;
    m_Quit = true;
    if (m_ExitCallback)
        m_ExitCallback();
    // Said even when the failures of earlier saves were reported: the run's progress is lost now.
    if (!m_PlayersManager.SaveAll())
        m_Log.Error("Player profiles not saved at exit - " + WideToUtf8(m_PlayersManager.GetSaveFolder()));

    bool survey = false;
    m_Config.GetBool("survey", &survey);
    if (!survey)
        return;
    std::string link;
    if (auto* file = static_cast<CXMLResource*>(m_ResourceManager.GetResource("../link.xml")))
    {
        link = file->GetDocument().document_element().attribute("link").as_string();
        file->Release();
    }
    if (link.empty())
        return;
    // Only web links are opened, by the desktop's opener with the link as its one argument.
    std::string error;
    if (!platform::window::ShellOpenLink(link, &error))
        m_Log.Error("Link not opened - " + link + " (" + error + ")");
}

void CGameApplication::Update()
{
    const double delta = m_TimeManager->GetDeltaTime();
    m_DrawDue = 0.0f;
    bool cheats = false;
    m_Config.GetBool("cheats", &cheats);
    const double speedUp = cheats && m_InputManager.IsKeyDown(platform::window::VK_OEM_PLUS) ? kCheatSpeedUp : 1.0;
    // A wait on a still screen passes whole, so that what counts frame time keeps time, but in the steps every
    // other frame takes; any other pass takes one capped step.
    double left = std::min(delta, HasRepeatedLongEnough() ? kLongestCatchUpSeconds : kMaxFrameTime);
    do
    {
        const double step = std::min(left, kMaxFrameTime);
        RunTimeStep(step, speedUp);
        left -= step;
    } while (left > 1e-9);
}

void CGameApplication::RunTimeStep(double step, double speedUp)
{
    // The draw decision takes the step before any developer speed-up; the excess is dropped, not carried.
    m_DrawAccumulator += step;
    if (m_DrawAccumulator >= kDrawInterval)
    {
        m_DrawDue = 1.0f;
        m_DrawAccumulator = 0.0;
    }
    m_FrameTime = step * speedUp;

    m_SecondAccumulator = static_cast<float>(m_SecondAccumulator + m_FrameTime);
    if (m_SecondAccumulator >= 1.0f)
    {
        m_SecondAccumulator = 0.0f;
        m_FramesThisSecond = 1;
    }
    m_TotalTime += m_FrameTime;

    // A step that reaches the moment asked for in the one before brings what was waiting for it (the caret
    // turns): the frame it changes was asked for.
    if (m_FrameTime + kAskedMomentTolerance >= m_MomentAskedWithin)
        m_AskedChangeDue = true;
    // What keeps time asks again in this step for the pass it needs.
    m_PassWantedWithin = kLongestStillWaitSeconds;
    m_MomentAskedWithin = std::numeric_limits<double>::infinity();
    m_SoundManager.Update();
    if (m_UpdateCallback)
        m_UpdateCallback();
}

unsigned CGameApplication::GetMillisecondsToNextDraw() const
{
    const double left = (kDrawInterval - m_DrawAccumulator) * 1000.0;
    return left >= 2.0 ? static_cast<unsigned>(left) : 1u;
}

bool CGameApplication::HasRepeatedLongEnough() const { return m_RepeatedFramesInARow >= kRepeatedFramesBeforeStill; }

bool CGameApplication::IsStill() const { return HasRepeatedLongEnough() && m_FramesOwedToMessage == 0; }

unsigned CGameApplication::GetMillisecondsToNextPass() const
{
    const unsigned toDraw = GetMillisecondsToNextDraw();
    if (!IsStill())
        return toDraw;
    // No pass comes before a draw is due: a pass that draws nothing would show nothing sooner. The wait is rounded
    // up to the millisecond, since a pass that wakes a hair before the moment asked for finds it not yet come, and
    // leaves its change to one more pass soon after (a single-precision time a hair short of its value is that).
    const double left = std::ceil(m_PassWantedWithin * 1000.0 - m_TimeManager->GetElapsedTime() - kWaitRoundingSlack);
    return left > double(toDraw) ? static_cast<unsigned>(left) : toDraw;
}

void CGameApplication::RequestPassWithin(double seconds)
{
    m_PassWantedWithin = std::min(m_PassWantedWithin, seconds);
    // A pass asked for at once is motion, whose frames must repeat for the screen to be still; one asked for
    // later is a moment (a caret's blink), whose one changed frame leaves a still screen still.
    if (seconds > 0.0)
        m_MomentAskedWithin = std::min(m_MomentAskedWithin, seconds);
}

void RequestPassWithin(double seconds)
{
    if (g_GameApplication)
        g_GameApplication->RequestPassWithin(seconds);
}

void CGameApplication::Draw()
{
    if (m_DrawDue == 0.0f || m_FramesThisSecond > kFramesPerSecond)
        return;
    ++m_FramesThisSecond;

    platform::gfx::IDevice* device = m_Render.GetDevice();
    const std::uint64_t repeatedBefore = device ? device->GetRepeatedFrameCount() : 0;
    m_Render.BeginScene();
    // Nothing is drawn outside the visible area, centred on the origin.
    m_Render.BeginVisibleArea(m_SystemInfo.GetScreenSize());
    if (m_RenderCallback)
    {
        m_RenderState.Reset();
        m_RenderCallback(m_RenderState);
    }
    m_Render.EndVisibleArea();
    m_Render.Present();
    const bool repeated = device && device == m_Render.GetDevice() && device->GetRepeatedFrameCount() != repeatedBefore;
    // A frame changed by what was asked for, or by a message after a frame that repeated, keeps the count: the
    // screen is as still before the change as after (a blink, a hover). Two changed frames in a row are motion.
    const bool changedByMessage = m_FramesOwedToMessage > 0 && m_LastFrameRepeated;
    if (repeated)
        ++m_RepeatedFramesInARow;
    else if (!m_AskedChangeDue && !changedByMessage)
        m_RepeatedFramesInARow = 0;
    m_LastFrameRepeated = repeated;
    m_AskedChangeDue = false;
    m_FramesOwedToMessage = std::max(0, m_FramesOwedToMessage - 1);
    if (m_PostRenderCallback)
        m_PostRenderCallback();
}

void CGameApplication::StoreFullscreenState(bool fullscreen)
{
    m_Fullscreen = fullscreen;
    m_LogicalSize = fullscreen ? m_FullscreenSize : m_WindowedSize;
}

void CGameApplication::SetFullscreen(bool fullscreen)
{
    StoreFullscreenState(fullscreen);
    m_OperatingSystem->SetFullscreen(fullscreen);
}

void CGameApplication::ApplyPlayerSettings(const CBasePlayer& current)
{
    if (current.IsCustomCursor())
        HideSystemCursor();
    else
        ShowSystemCursor();
    SetFullscreen(current.IsFullscreen());
    // Profile volumes run from 0 to 100, group volumes from 0 to 1.
    const float sounds = current.GetSoundVolume() / 100.0f;
    m_SoundManager.SetGroupVolume(sounds, "ambience");
    m_SoundManager.SetGroupVolume(sounds, "sounds");
    m_SoundManager.SetGroupVolume(current.GetMusicVolume() / 100.0f, "music");
}

void CGameApplication::Trace(const std::string& text)
{
    if (m_Log.IsOpen())
        m_Log.Info(text);
}

std::string CGameApplication::PointerText() const
{
    const Vector& pointer = m_InputManager.GetPointerPosition();
    return std::to_string(static_cast<int>(pointer.x)) + ", " + std::to_string(static_cast<int>(pointer.y));
}

void CGameApplication::OnMouseDown(int button)
{
    Trace("Mouse down " + std::to_string(button) + " at " + PointerText());
    if (m_MouseDownCallback)
        m_MouseDownCallback(button);
}

void CGameApplication::OnMouseUp(int button)
{
    Trace("Mouse up " + std::to_string(button) + " at " + PointerText());
    if (m_MouseUpCallback)
        m_MouseUpCallback(button);
}

void CGameApplication::OnMouseWheel(int notches)
{
    if (m_MouseWheelCallback)
        m_MouseWheelCallback(notches);
}

void CGameApplication::OnKeyUp(int virtualKey)
{
    Trace("Key up " + std::to_string(virtualKey));
    switch (virtualKey)
    {
    case platform::window::VK_F5: SetDebugIndex(-1); break;
    case platform::window::VK_F6: SetDebugIndex(std::max(-1, GetDebugIndex() - 1)); break;
    case platform::window::VK_F7: SetDebugIndex(GetDebugIndex() + 1); break;
    default: break;
    }
    if (m_KeyUpCallback)
        m_KeyUpCallback(virtualKey);
}

void CGameApplication::OnMouseMove()
{
    if (m_MouseMoveCallback)
        m_MouseMoveCallback();
}

void CGameApplication::OnKeyDown(int virtualKey)
{
    Trace("Key down " + std::to_string(virtualKey));
    if (m_KeyDownCallback)
        m_KeyDownCallback(virtualKey);
}

void CGameApplication::OnRenderChange(RenderChangeType change)
{
    if (m_RenderChangeCallback)
        m_RenderChangeCallback(change);
}

void CGameApplication::OnFocusChange(FocusChangeType change)
{
    if (m_FocusChangeCallback)
        m_FocusChangeCallback(change);
}

void CGameApplication::LoadFonts() { m_FontManager.LoadFonts(m_FontsListPath); }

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
