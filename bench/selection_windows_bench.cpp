// The shell's selection windows over the mahjong game's Resources (assembled beside this program): the level
// window's show for a full pack of a profile with stars, and one draw walk of each window on the recording
// device, with its draw calls counted; the window's top-most part moves by a unit every other frame, so no frame
// repeats the one before.
#include "FrameNudge.h"

#include "shell/GameHooks.h"
#include "shell/StartUp.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/ShellWindows.h"

#include "CGameApplication.h"
#include "CPlayersManager.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CTimeManager.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/RecordingDevice.h"
#include "window/Desktop.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CWindowWidget;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

// The program as the start-up prepares it, drawing on the recording device, with a plain current scene and a
// default profile that has stars in every level of the first pack and the first levels of the second.
class ShellBench
{
  public:
    ShellBench()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Nothing here saves, but a profile is never to be read from the developer's own save folder.
        const std::filesystem::path home = std::filesystem::temp_directory_path() / "qel_selection_bench";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        QEL::FillSinTable();
        g_GameApplication = &application;
        platform::window::SetFakeDesktop(kWidth, kHeight, 96.0f);
        application.GetSystemInfo().SetScreenSizeQuery([] { return QEL::Vector(kWidth, kHeight, 0.0f); });
        PrepareApplication(application);
        application.GetTimeManager().Init();
        const QEL::Vector size(float(kWidth), float(kHeight), 0.0f);
        application.SetDesignSize(size);
        application.GetSystemInfo().UpdateViewport(size, size, application.GetLogicalSize());
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        m_System = system.get();
        application.GetRender().CreateDirect3D(std::move(system), nullptr);
        application.SetSoundBankPath("xml/sounds.xml");
        application.LoadEngine();
        m_Scene = CBaseWidget::Create();
        m_Scene->SetSizeF(float(kWidth), float(kHeight), 0.0f);
        if (g_MainScenesManager)
            g_MainScenesManager->SetScene(m_Scene);
        GiveStars(30);
    }
    ~ShellBench()
    {
        DestroyShellWindows();
        EndGameScenes();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
        platform::window::ClearFakeDesktop();
    }

    bool Ready() { return application.GetRender().HasDevice() && CSelectLevelWindow::GetInstance()->GetEntryCount() > 0; }

    // Shows the window in the scene at once, as the hand-over between the two windows does.
    void ShowAtOnce(CWindowWidget* window)
    {
        m_Scene->AddChild(window);
        if (auto* selection = dynamic_cast<CSelectionWindow*>(window))
            selection->SetShowInstantly(true);
        window->Show();
        m_Scene->CleanupChildren();
    }

    // One draw walk of the window in a frame of its own; the draw calls it took.
    size_t DrawWalk(CWindowWidget* window)
    {
        platform::gfx::RecordingDevice* device = m_System->LastDevice();
        const size_t before = device ? device->Draws().size() : 0;
        QEL::CRender& render = application.GetRender();
        render.BeginScene();
        m_State.Reset();
        window->Draw(m_State);
        render.Present();
        return device ? device->Draws().size() - before : 0;
    }

    QEL::CGameApplication application;

  private:
    void GiveStars(int last)
    {
        CMahjongPlayer* player = GetCurrentGamePlayer(application);
        if (!player)
            return;
        pugi::xml_document document;
        player->Save(document);
        const std::string mode = GameModeToString(player->GetCurrentMode()) + "_mode";
        for (pugi::xml_node level : document.child("mahjong").child(mode.c_str()).children("level"))
        {
            const int index = level.attribute("id").as_int();
            if (index >= 1 && index <= last)
                level.attribute("stars").set_value(1 + index % 3);
        }
        player->Load(document);
    }

    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
    QEL::CRenderState m_State;
    CBaseWidget* m_Scene = nullptr;
};

void BM_LevelWindowShowOfAFullPack(benchmark::State& state)
{
    ShellBench bench;
    if (!bench.Ready())
    {
        state.SkipWithError("no device or no level window screen");
        return;
    }
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    levels->SetPack(1);
    for (auto _ : state)
        levels->OnShow();
    state.SetItemsProcessed(state.iterations() * levels->GetEntryCount());
}

void DrawWindow(benchmark::State& state, CWindowWidget* window, ShellBench& bench)
{
    bench.ShowAtOnce(window);
    CFrameNudge nudge(*window->GetChildren().back());
    size_t calls = 0;
    for (auto _ : state)
    {
        nudge.Next();
        calls = bench.DrawWalk(window);
    }
    state.counters["draw_calls"] = double(calls);
}

void BM_PackWindowDrawWalk(benchmark::State& state)
{
    ShellBench bench;
    if (!bench.Ready())
    {
        state.SkipWithError("no device or no level window screen");
        return;
    }
    DrawWindow(state, CSelectPackWindow::GetInstance(), bench);
}

void BM_LevelWindowDrawWalk(benchmark::State& state)
{
    ShellBench bench;
    if (!bench.Ready())
    {
        state.SkipWithError("no device or no level window screen");
        return;
    }
    CSelectLevelWindow::GetInstance()->SetPack(1);
    DrawWindow(state, CSelectLevelWindow::GetInstance(), bench);
}
} // namespace

BENCHMARK(BM_LevelWindowShowOfAFullPack);
BENCHMARK(BM_PackWindowDrawWalk);
BENCHMARK(BM_LevelWindowDrawWalk);
