#include "support/ShellScreen.h"

#include "mahjong/CTilesAnimator.h"

#include "support/HeadlessRender.h"
#include "support/ImageFiles.h"

#include "CPlayersManager.h"
#include "CRender.h"
#include "CScenesManager.h"
#include "CSoundManager.h"
#include "CTimeManager.h"
#include "CWidgetPool.h"
#include "shell/GameHooks.h"
#include "shell/RunningGame.h"
#include "shell/StartUp.h"
#include "shell/music/CMusicPlaylist.h"
#include "shell/scenes/LoaderThread.h"
#include "shell/windows/ShellWindows.h"

#include "gfx/Device.h"
#include "window/Desktop.h"

#include <pugixml.hpp>

#include <filesystem>

namespace qeltest
{
using QEL::Vector;
using QEL::veltrum::managers::CScenesManager;
using QEL::veltrum::ui::CBaseWidget;

namespace
{
constexpr int kLeftButton = 0;

} // namespace

ShellScreenTest::ShellScreenTest(int desktopWidth, int desktopHeight) { Start(desktopWidth, desktopHeight, false); }

ShellScreenTest::ShellScreenTest(OnRecordingDevice) { Start(kWidth, kHeight, true); }

ShellScreenTest::ShellScreenTest(BeforeEngineLoad before) { Start(kWidth, kHeight, false, before); }

platform::gfx::RecordingDevice* ShellScreenTest::Recorder() const
{
    return m_Recording ? m_Recording->LastDevice() : nullptr;
}

void ShellScreenTest::Start(int desktopWidth, int desktopHeight, bool recording, const BeforeEngineLoad& before)
{
    EndGameScenes();
    LoaderThread::Reset();
    g_GameApplication = &application;
    platform::window::SetFakeDesktop(desktopWidth, desktopHeight, 96.0f);
    application.GetSystemInfo().SetScreenSizeQuery(
        [=] { return Vector(float(desktopWidth), float(desktopHeight), 0.0f); });
    PrepareApplication(application);
    m_GameType = ReadGameType(application.GetConfig());
    if (before.step)
        before.step(application);
    application.GetTimeManager().Init();
    m_Window = StartHeadlessRender(application, !recording, kWidth, kHeight, &m_Recording);
    EXPECT_TRUE(sound.Start(application.GetSoundManager())) << "no loopback sound device";
    application.SetSoundBankPath("xml/sounds.xml");
    application.LoadEngine();

    m_Scene = CBaseWidget::Create();
    m_Scene->SetSizeF(float(kWidth), float(kHeight), 0.0f);
    m_Scene->SetName("plain scene");
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(m_Scene);
    // The first frame takes the start's step; the tests begin on a settled one.
    Frames(2);
}

ShellScreenTest::~ShellScreenTest()
{
    // A loader thread still running would make windows for an application about to go.
    LoaderThread::StopAndWait();
    LoaderThread::WaitUntilIdle();
    DestroyShellWindows();
    EndGameScenes();
    // Ending the scenes runs their last callbacks, and a game scene may show a shell window in one of them.
    DestroyShellWindows();
    // Last: a scene's end may still ask the animator for its emitters.
    CTilesAnimator::DestroyInstance();
    // The playlist is made over one application's sound manager; the next test's application has its own.
    delete g_MusicPlaylist;
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    application.GetResourceManager().ReleaseUnused();
    application.GetSoundManager().Shutdown();
    application.GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
    platform::window::ClearFakeDesktop();
}

void ShellScreenTest::Frames(int count, int milliseconds)
{
    for (int frame = 0; frame < count; ++frame)
    {
        m_Clock.Advance(static_cast<std::uint64_t>(milliseconds));
        application.Update();
        // Only the last frame of a run is drawn: the tests look at what it shows, and the drawing of the frames
        // before it is most of a window test's time. The end of every frame still runs.
        if (frame + 1 == count)
            application.Draw();
        else
            OnGamePostRender();
    }
}

void ShellScreenTest::RunFor(double seconds)
{
    const int frames = static_cast<int>(seconds * 1000.0 / 17.0 + 0.999);
    Frames(frames);
}

void ShellScreenTest::MoveTo(float x, float y)
{
    application.GetInputManager().SetPointerPosition(static_cast<int>(x), static_cast<int>(y), true);
    OnGameMouseMove();
}

void ShellScreenTest::Press() { OnGameMouseDown(kLeftButton); }

void ShellScreenTest::Release() { OnGameMouseUp(kLeftButton); }

void ShellScreenTest::Click(float x, float y)
{
    MoveTo(x, y);
    Frames();
    Press();
    Frames();
    Release();
    Frames();
}

Vector ShellScreenTest::CentreOf(CBaseWidget* widget)
{
    if (!widget)
        return Vector(-1.0f, -1.0f, 0.0f);
    widget->UpdateCornerQuad();
    Vector sum;
    for (const Vector& corner : widget->GetHitPolygon())
        sum = sum + corner;
    const float count = static_cast<float>(widget->GetHitPolygon().size());
    // The pointer's design units have their origin at the screen's centre, one unit to a pixel here.
    return Vector(sum.x / count + kWidth / 2.0f, sum.y / count + kHeight / 2.0f, 0.0f);
}

void ShellScreenTest::ClickWidget(CBaseWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    const Vector centre = CentreOf(widget);
    Click(centre.x, centre.y);
}

void ShellScreenTest::Key(int virtualKey, wchar_t typed)
{
    QEL::CInputManager& input = application.GetInputManager();
    if (typed != 0)
        input.SetTypedChar(typed);
    OnGameKeyDown(virtualKey);
    input.SetKeyDown(virtualKey, true);
    Frames();
    OnGameKeyUp(virtualKey);
    input.SetKeyDown(virtualKey, false);
    Frames();
}

void ShellScreenTest::UseLanguage(const std::string& locale)
{
    SetConfigValue("locale", "string", locale);
    application.GetLocalization().Load(application.GetLocalizationPath());
}

void ShellScreenTest::SetConfigValue(const std::string& id, const std::string& type, const std::string& value)
{
    // Parsing replaces every value the store held, so the shipped file is read again with every value this test
    // has set so far.
    m_ConfigValues.push_back({id, type, value});
    pugi::xml_document document;
    const std::string path = application.GetSystemInfo().GetResourcesPathUtf8() + "xml/config.xml";
    document.load_file(path.c_str());
    pugi::xml_node elements = document.child("elements");
    if (!elements)
        elements = document.append_child("elements");
    for (const ConfigValue& set : m_ConfigValues)
    {
        while (pugi::xml_node old = elements.find_child_by_attribute("element", "id", set.id.c_str()))
            elements.remove_child(old);
        pugi::xml_node element = elements.append_child("element");
        element.append_attribute("id") = set.id.c_str();
        element.append_attribute("type") = set.type.c_str();
        element.append_attribute("value") = set.value.c_str();
    }
    application.GetConfig().ParseElements(elements);
    HandGameType();
}

void ShellScreenTest::HandGameType()
{
    // The game as a start with this configuration would read it.
    const std::string gameType = ReadGameType(application.GetConfig());
    if (gameType == m_GameType)
        return;
    m_GameType = gameType;
    if (g_MainScenesManager)
        RegisterGameScenes(*g_MainScenesManager, m_GameType);
}

void ShellScreenTest::UseGame(const std::string& game)
{
    pugi::xml_document overlay;
    EXPECT_TRUE(overlay.load_file((std::string(QEL_SOURCE_DIR) + "/Game/main/games/" + game + ".xml").c_str())) << game;
    for (const pugi::xml_node& element : overlay.child("elements").children("element"))
        SetConfigValue(element.attribute("id").as_string(), element.attribute("type").as_string(),
                       element.attribute("value").as_string());
}

QEL::CBasePlayer* ShellScreenTest::MakeCurrentPlayer(const std::wstring& name)
{
    QEL::CPlayersManager& players = application.GetPlayersManager();
    EXPECT_TRUE(players.AddPlayer(name));
    return players.GetCurrentPlayer();
}

bool ShellScreenTest::IsPlaying(const std::string& name) { return application.GetSoundManager().IsPlaying(name); }

void ShellScreenTest::StopSounds()
{
    pugi::xml_document bank;
    const std::string path = application.GetSystemInfo().GetResourcesPathUtf8() + "xml/sounds.xml";
    if (!bank.load_file(path.c_str()))
        return;
    for (const pugi::xml_node& entry : bank.child("sounds").children("sound"))
        application.GetSoundManager().Stop(entry.attribute("name").as_string());
}

void ShellScreenTest::ReadBack()
{
    m_Pixels.clear();
    platform::gfx::IDevice* device = application.GetRender().GetDevice();
    if (!device || !device->ReadBackBuffer(&m_Pixels, &m_PixelsWidth, &m_PixelsHeight))
        m_PixelsWidth = m_PixelsHeight = 0;
}

uint32_t ShellScreenTest::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || uint32_t(x) >= m_PixelsWidth || uint32_t(y) >= m_PixelsHeight)
        return 0;
    return m_Pixels[size_t(y) * m_PixelsWidth + size_t(x)];
}

bool ShellScreenTest::Screenshot(const std::string& name)
{
    Frames();
    ReadBack();
    if (m_PixelsWidth == 0)
        return false;
    const std::filesystem::path folder = std::filesystem::path(QEL_BUILD_DIR) / "screenshots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    WritePng((folder / (name + ".png")).string(), int(m_PixelsWidth), int(m_PixelsHeight), m_Pixels);
    return std::filesystem::exists(folder / (name + ".png"));
}
} // namespace qeltest
