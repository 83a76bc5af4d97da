// Text layout with the game's own "body" font: a 2,000-character paragraph wrapped at 600 units, laid out
// into a new text widget (every glyph image made) and again into one that already has its glyph images, and
// a 10-character counter whose text changes every frame.
#include "CGameApplication.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWidgetPool;

// The application reads its data relative to the working folder, here the build's Resources.
class TextBench
{
  public:
    TextBench()
    {
        std::filesystem::current_path(QEL_RESOURCES_DIR);
        QEL::FillSinTable();
        g_GameApplication = &m_Application;
        const QEL::Vector size(1366.0f, 768.0f, 0.0f);
        m_Application.GetSystemInfo().UpdateViewport(size, size, m_Application.GetLogicalSize());
        // Textures decode into a recording device, which keeps them in memory.
        m_Application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
        m_Application.LoadFallbackTexture();
        m_Application.GetFontManager().LoadFonts("xml/fonts.xml");
        m_Font = m_Application.GetFontManager().GetFont("body");
    }
    ~TextBench()
    {
        CWidgetPool::GetInstance().Flush();
        m_Application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
    }
    TextBench(const TextBench&) = delete;
    TextBench& operator=(const TextBench&) = delete;

    QEL::CFont* Font() const { return m_Font; }

  private:
    QEL::CGameApplication m_Application;
    QEL::CFont* m_Font = nullptr;
};

std::wstring Paragraph()
{
    const std::wstring words[] = {L"tiles", L"of", L"jade", L"and", L"bamboo", L"rest", L"on", L"the",
                                  L"<color:FFFFD700>golden</color>", L"board", L"while", L"dragons", L"wait"};
    std::wstring text;
    size_t word = 0;
    while (text.size() < 2000)
        text += words[word++ % std::size(words)] + L" ";
    text.resize(2000);
    return text;
}

CTextWidget* MakeText(QEL::CFont* font)
{
    CTextWidget* text = CTextWidget::Create();
    text->SetMaxWidth(600.0f);
    text->SetHotSpot(QEL::veltrum::ui::HS_UL, QEL::Vector());
    text->SetFontAndText(font, L"");
    return text;
}

void BM_ParagraphIntoNewWidget(benchmark::State& state)
{
    TextBench bench;
    const std::wstring paragraph = Paragraph();
    for (auto _ : state)
    {
        CTextWidget* text = MakeText(bench.Font());
        text->SetText(paragraph);
        benchmark::DoNotOptimize(text->GetUsedGlyphs());
        state.PauseTiming();
        text->Destroy();
        CWidgetPool::GetInstance().Flush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paragraph.size()));
}
BENCHMARK(BM_ParagraphIntoNewWidget)->Unit(benchmark::kMicrosecond);

void BM_ParagraphAgain(benchmark::State& state)
{
    TextBench bench;
    const std::wstring paragraph = Paragraph();
    CTextWidget* text = MakeText(bench.Font());
    text->SetText(paragraph);
    for (auto _ : state)
    {
        text->SetText(paragraph);
        benchmark::DoNotOptimize(text->GetUsedGlyphs());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paragraph.size()));
    text->Destroy();
}
BENCHMARK(BM_ParagraphAgain)->Unit(benchmark::kMicrosecond);

void BM_CounterEveryFrame(benchmark::State& state)
{
    TextBench bench;
    CTextWidget* text = MakeText(bench.Font());
    int frame = 0;
    for (auto _ : state)
    {
        // "Moves: 12345" style counters: ten characters, the digits change every frame.
        const std::wstring counter = L"Steps " + std::to_wstring(1000 + frame++ % 9000);
        text->SetText(counter);
        benchmark::DoNotOptimize(text->GetUsedGlyphs());
    }
    text->Destroy();
}
BENCHMARK(BM_CounterEveryFrame)->Unit(benchmark::kMicrosecond);
} // namespace
