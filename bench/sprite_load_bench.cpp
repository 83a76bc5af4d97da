// A frame of the sprite load that scripts/compare-sprites also draws with another engine: a 1366 x 768 background
// and N blended 64 x 80 sprites cut from one atlas, in a real window of that size. Drawn two ways: as image widgets
// under the scene manager (update, draw walk, end-of-frame clean-up, as the game draws a screen), and as meshes
// handed straight to the renderer. A frame runs from the clear to after the swap; the 60-a-second budget of the
// application is left out. The first sprite moves by a pixel every frame, so that every frame is drawn (the
// device does not draw a frame that repeats the one on screen). Counters: frame_ms (wall time a frame) and
// draw_calls (batches of the last frame).
//
// Runs under the offscreen SDL driver unless SDL_VIDEODRIVER says otherwise (compare-sprites runs it in an Xvfb
// window, as the other engine runs). A swap of the offscreen driver's surface waits for nothing, so there each
// frame ends by reading the picture back, which waits for its last pixel.

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CMesh.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CTexture.h"
#include "CTextureResource.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/OffscreenWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
namespace gfx = platform::gfx;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kSpriteWidth = 64;
constexpr int kSpriteHeight = 80;
constexpr int kAtlasSize = 512;
constexpr int kAtlasColumns = kAtlasSize / kSpriteWidth;
constexpr int kAtlasRows = kAtlasSize / kSpriteHeight;
constexpr int kCells = kAtlasColumns * kAtlasRows;

// The pictures and the layout, written the same way in scripts/sprite-load/main.lua.
uint32_t BackgroundPixel(int x, int y)
{
    return gfx::ColorArgb(255, uint32_t(x * 255 / (kWidth - 1)), uint32_t(y * 255 / (kHeight - 1)), 128);
}

uint32_t AtlasPixel(int x, int y)
{
    const int cell = (y / kSpriteHeight) * kAtlasColumns + x / kSpriteWidth;
    if (y >= kAtlasRows * kSpriteHeight)
        return 0;
    const double dx = (double(x % kSpriteWidth) + 0.5 - 32.0) / 32.0;
    const double dy = (double(y % kSpriteHeight) + 0.5 - 40.0) / 40.0;
    const double d = dx * dx + dy * dy;
    const uint32_t alpha = d < 1.0 ? uint32_t(255.0 * (1.0 - d)) : 0;
    return gfx::ColorArgb(alpha, uint32_t(cell * 53 % 256), uint32_t(cell * 97 % 256), uint32_t(cell * 29 % 256));
}

// Top-left corner of sprite i in window pixels.
int SpriteX(int i) { return i * 37 % (kWidth - kSpriteWidth); }
int SpriteY(int i) { return i * 53 % (kHeight - kSpriteHeight); }

gfx::TexturePtr MakeTexture(QEL::CRender& render, int width, int height, uint32_t (*pixel)(int, int))
{
    gfx::TexturePtr texture;
    render.GetDevice()->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, gfx::Format::A8R8G8B8,
                                      gfx::Pool::Managed, &texture);
    gfx::LockedRect locked;
    texture->LockRect(0, &locked, 0);
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + ptrdiff_t(y) * locked.pitch);
        for (int x = 0; x < width; ++x)
            row[x] = pixel(x, y);
    }
    texture->UnlockRect(0);
    return texture;
}

class SpriteLoad
{
  public:
    explicit SpriteLoad(benchmark::State& state) : m_State(state)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        m_ReadBack = driver != nullptr && std::string(driver) == "offscreen";
        if (Window().Window() == nullptr)
        {
            m_Error = "no window: " + Window().Error();
            return;
        }
        QEL::FillSinTable();
        g_GameApplication = &m_Application;
        const Vector size(float(kWidth), float(kHeight), 0.0f);
        m_Application.SetDesignSize(size);
        m_Application.GetSystemInfo().UpdateViewport(size, size, m_Application.GetLogicalSize());
        Render().CreateDirect3D(Window().Window());
        if (!Render().HasDevice())
        {
            m_Error = "no GL device";
            return;
        }
        m_Application.GetTextureManager().Init();
        m_Background.width = float(kWidth);
        m_Background.height = float(kHeight);
        m_Background.texture = MakeTexture(Render(), kWidth, kHeight, BackgroundPixel);
        m_Atlas.width = m_Atlas.height = float(kAtlasSize);
        m_Atlas.texture = MakeTexture(Render(), kAtlasSize, kAtlasSize, AtlasPixel);
        m_Ready = true;
    }

    ~SpriteLoad()
    {
        if (m_Scenes)
        {
            m_Scenes->SetScene(nullptr);
            m_Scenes->GetRoot()->Destroy();
            m_Scenes->EndFrame();
            delete m_Scenes;
            g_ScenesManager = nullptr;
        }
        CWidgetPool::GetInstance().Flush();
        Render().ReleaseDevice();
        g_GameApplication = nullptr;
    }

    bool Ready()
    {
        if (!m_Ready)
            m_State.SkipWithError(m_Error.c_str());
        return m_Ready;
    }

    QEL::CRender& Render() { return m_Application.GetRender(); }

    // The scene: the background image, then the sprites as images of the atlas texture's cells.
    void BuildScene(int sprites)
    {
        m_Scenes = &QEL::veltrum::managers::CScenesManager::GetInstance();
        m_Scenes->InitRoot();
        CBaseWidget* scene = CBaseWidget::Create();
        scene->SetSizeF(float(kWidth), float(kHeight), 0.0f);
        scene->SetSortMode(CBaseWidget::kSortByInsertion);
        scene->AddChild(MakeImage(m_Background, 0, 0, 1.0f, 1.0f, -kWidth / 2, -kHeight / 2, kWidth, kHeight));
        for (int i = 0; i < sprites; ++i)
        {
            const int cell = i % kCells;
            const float u = float(cell % kAtlasColumns * kSpriteWidth) / kAtlasSize;
            const float v = float(cell / kAtlasColumns * kSpriteHeight) / kAtlasSize;
            CImageWidget* image = MakeImage(m_Atlas, u, v, u + float(kSpriteWidth) / kAtlasSize,
                                      v + float(kSpriteHeight) / kAtlasSize, SpriteX(i) - kWidth / 2,
                                      SpriteY(i) - kHeight / 2, kSpriteWidth, kSpriteHeight);
            scene->AddChild(image);
            if (i == 0)
                m_FirstSprite = image;
        }
        m_Scenes->SetScene(scene);
    }

    // The same quads as meshes for the renderer alone.
    void BuildMeshes(int sprites)
    {
        m_Meshes.resize(size_t(sprites) + 1);
        m_Meshes[0].BuildQuad(0, 0, 1, 1, QEL::CMatrix::Translation(-kWidth / 2.0f, -kHeight / 2.0f), kWidth,
                              kHeight, 0xFFFFFFFFu, Vector(), false, 0, 0);
        for (int i = 0; i < sprites; ++i)
        {
            const int cell = i % kCells;
            const float u = float(cell % kAtlasColumns * kSpriteWidth) / kAtlasSize;
            const float v = float(cell / kAtlasColumns * kSpriteHeight) / kAtlasSize;
            const QEL::CMatrix at =
                QEL::CMatrix::Translation(float(SpriteX(i) - kWidth / 2), float(SpriteY(i) - kHeight / 2));
            m_Meshes[size_t(i) + 1].BuildQuad(u, v, u + float(kSpriteWidth) / kAtlasSize,
                                              v + float(kSpriteHeight) / kAtlasSize, at, kSpriteWidth,
                                              kSpriteHeight, 0xFFFFFFFFu, Vector(), false, 0, 0);
        }
    }

    // One frame as the application draws it, with the scene manager's update and clean-up around it.
    void SceneFrame()
    {
        m_Shift = 1 - m_Shift;
        m_FirstSprite->SetPositionF(float(SpriteX(0) + m_Shift - kWidth / 2), float(SpriteY(0) - kHeight / 2), 0.0f);
        m_Scenes->Update(0.016f);
        Frame([this] {
            m_RenderState.Reset();
            m_Scenes->Draw(m_RenderState);
        });
        m_Scenes->EndFrame();
    }

    void MeshFrame()
    {
        m_Shift = 1 - m_Shift;
        for (int corner = 0; corner < 4; ++corner)
            m_Meshes[1].GetVertices()[corner].x += m_Shift != 0 ? 1.0f : -1.0f;
        Frame([this] {
            Render().DrawMesh(&m_Background, &m_Meshes[0]);
            for (size_t i = 1; i < m_Meshes.size(); ++i)
                Render().DrawMesh(&m_Atlas, &m_Meshes[i]);
        });
    }

    void Report(int sprites)
    {
        m_State.counters["sprites"] = sprites;
        m_State.counters["draw_calls"] = Render().GetFrameBatchCount();
        m_State.counters["frame_ms"] = benchmark::Counter(double(m_State.iterations()) * 1e-3,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        m_State.SetLabel(m_ReadBack ? "offscreen, read back" : "window");
    }

  private:
    CImageWidget* MakeImage(QEL::CTexture& texture, float u1, float v1, float u2, float v2, int x, int y, int width,
                            int height)
    {
        auto* resource = new QEL::CTextureResource(m_Application.GetResourceManager());
        // The resource of the bench owns no texture: it lends the shared one.
        resource->UseFallback(&texture);
        CImageWidget* image = CImageWidget::Create();
        image->SetTextureResource(resource);
        image->SetTextureRect(u1, v1, u2, v2);
        image->SetHotSpot(HS_UL, Vector());
        image->SetPositionF(float(x), float(y), 0.0f);
        image->SetSizeF(float(width), float(height), 0.0f);
        m_Resources.emplace_back(resource);
        return image;
    }

    template <typename Draw> void Frame(Draw&& draw)
    {
        QEL::CRender& render = Render();
        render.BeginScene();
        render.BeginVisibleArea(m_Application.GetSystemInfo().GetScreenSize());
        draw();
        render.EndVisibleArea();
        render.Present();
        if (m_ReadBack)
            render.GetDevice()->ReadBackBuffer(&m_Pixels, &m_PixelsWidth, &m_PixelsHeight);
    }

    // One shown window for the whole run, as the game has; each case makes its device on it.
    static gfx::OffscreenWindow& Window()
    {
        static gfx::OffscreenWindow window(kWidth, kHeight, true);
        return window;
    }

    benchmark::State& m_State;
    QEL::CGameApplication m_Application;
    QEL::veltrum::managers::CScenesManager* m_Scenes = nullptr;
    QEL::CRenderState m_RenderState;
    QEL::CTexture m_Background;
    QEL::CTexture m_Atlas;
    std::vector<QEL::CMesh> m_Meshes;
    std::vector<std::unique_ptr<QEL::CTextureResource>> m_Resources;
    std::vector<uint32_t> m_Pixels;
    uint32_t m_PixelsWidth = 0;
    uint32_t m_PixelsHeight = 0;
    bool m_ReadBack = false;
    bool m_Ready = false;
    // The first sprite moves a pixel to and fro, so that no frame repeats the one on screen: the device would
    // not draw that again.
    int m_Shift = 0;
    CImageWidget* m_FirstSprite = nullptr;
    std::string m_Error;
};

void SpritesAsImageWidgets(benchmark::State& state)
{
    SpriteLoad load(state);
    if (!load.Ready())
        return;
    const int sprites = int(state.range(0));
    load.BuildScene(sprites);
    load.SceneFrame(); // uploads the textures
    for (auto _ : state)
        load.SceneFrame();
    load.Report(sprites);
}

void SpritesThroughTheRenderer(benchmark::State& state)
{
    SpriteLoad load(state);
    if (!load.Ready())
        return;
    const int sprites = int(state.range(0));
    load.BuildMeshes(sprites);
    load.MeshFrame();
    for (auto _ : state)
        load.MeshFrame();
    load.Report(sprites);
}
} // namespace

BENCHMARK(SpritesAsImageWidgets)->Arg(150)->Arg(450)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SpritesThroughTheRenderer)->Arg(150)->Arg(450)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
