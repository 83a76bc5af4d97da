// One draw walk of the shown options window, laid out from its screen file over the game's built art, fonts and
// texts, through the renderer onto the recording device; the window draws in four calls at most. Its top-most
// part moves by a unit every other frame, so no frame repeats the one before.
#include "FrameNudge.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CWidgetPool.h"
#include "MathUtils.h"
#include "shell/StartUp.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/ShellWindows.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{
// The start-up's own configuration, the texts, the fallback texture, the fonts and the atlases, read from the
// build's Resources as the working folder; no window, no sound, no profile files.
class OptionsBench
{
  public:
    OptionsBench()
    {
        std::filesystem::current_path(QEL_RESOURCES_DIR);
        QEL::FillSinTable();
        g_GameApplication = &m_Application;
        ConfigureApplication(m_Application);
        const QEL::Vector size(1366.0f, 768.0f, 0.0f);
        m_Application.GetSystemInfo().UpdateViewport(size, size, m_Application.GetLogicalSize());
        m_Application.GetConfig().Load(m_Application.GetConfigPath());
        m_Application.GetLocalization().Load(m_Application.GetLocalizationPath());
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        m_System = system.get();
        m_Application.GetRender().CreateDirect3D(std::move(system), nullptr);
        m_Application.LoadFallbackTexture();
        m_Application.LoadFonts();
        m_Application.LoadTextureAtlases();

        m_Options = COptionsWindow::GetInstance();
        m_Options->Show();
        // The show animation to its end, then its queue leaves the tree.
        for (int frame = 0; frame < 30; ++frame)
        {
            m_Options->Update(1.0f / 60.0f);
            m_Options->CleanupChildren();
        }
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    }
    ~OptionsBench()
    {
        DestroyShellWindows();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        m_Application.GetResourceManager().ReleaseUnused();
        m_Application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
    }
    OptionsBench(const OptionsBench&) = delete;
    OptionsBench& operator=(const OptionsBench&) = delete;

    // One frame of the window alone; answers the draw calls it made.
    size_t DrawFrame(QEL::CRenderState& state)
    {
        QEL::CRender& render = m_Application.GetRender();
        render.BeginScene();
        state.Reset();
        m_Options->Draw(state);
        render.Present();
        platform::gfx::RecordingDevice& recorder = *m_System->LastDevice();
        const size_t draws = recorder.Draws().size();
        recorder.ClearRecords();
        return draws;
    }

    COptionsWindow& Window() { return *m_Options; }

  private:
    QEL::CGameApplication m_Application;
    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
    COptionsWindow* m_Options = nullptr;
};

void BM_OptionsWindowDrawWalk(benchmark::State& state)
{
    OptionsBench bench;
    QEL::CRenderState renderState;
    CFrameNudge nudge(*bench.Window().GetChildren().back());
    size_t draws = 0;
    for (auto _ : state)
    {
        nudge.Next();
        draws = bench.DrawFrame(renderState);
    }
    state.counters["draw_calls"] = double(draws);
    if (draws == 0 || draws > 4)
        state.SkipWithError("the options window must draw in one to four calls");
}
BENCHMARK(BM_OptionsWindowDrawWalk);
} // namespace
