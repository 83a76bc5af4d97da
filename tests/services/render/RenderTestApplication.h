#pragma once
// An application whose renderer draws on a recording device or on a real GL device in a hidden window, with the
// design size, the window size and the configuration a test chooses. It is g_GameApplication while it lives.

#include "CGameApplication.h"
#include "CMesh.h"
#include "CRender.h"
#include "CTexture.h"
#include "CTransform.h"

#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qeltest
{
struct RenderSetup
{
    float windowWidth = 1366.0f;
    float windowHeight = 768.0f;
    float designWidth = 1366.0f;
    float designHeight = 768.0f;
    // Configuration elements, e.g. <element id="cheats" type="bool" value="true"/>.
    std::string config;
};

class RenderTestApplication
{
  public:
    enum class Backend
    {
        Recording,
        GL,
    };

    explicit RenderTestApplication(Backend backend, const RenderSetup& setup = {}) : m_Previous(g_GameApplication)
    {
        if (backend == Backend::GL)
            m_Window = std::make_unique<platform::gfx::OffscreenWindow>(int(setup.windowWidth),
                                                                         int(setup.windowHeight));
        m_Application = std::make_unique<QEL::CGameApplication>();
        g_GameApplication = m_Application.get();
        pugi::xml_document document;
        document.load_string(("<elements>" + setup.config + "</elements>").c_str());
        m_Application->GetConfig().ParseElements(document.child("elements"));
        const QEL::Vector design(setup.designWidth, setup.designHeight, 0.0f);
        m_Application->SetDesignSize(design);
        m_Application->GetSystemInfo().UpdateViewport(QEL::Vector(setup.windowWidth, setup.windowHeight, 0.0f),
                                                      design, m_Application->GetLogicalSize());
        if (backend == Backend::GL)
        {
            if (m_Window->Window() == nullptr)
                ADD_FAILURE() << "no hidden window: " << m_Window->Error();
            else
                Render().CreateDirect3D(m_Window->Window());
        }
        else
        {
            auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
            m_System = system.get();
            Render().CreateDirect3D(std::move(system), nullptr);
        }
    }

    ~RenderTestApplication()
    {
        // The device goes before its window.
        Render().ReleaseDevice();
        m_Application.reset();
        m_Window.reset();
        g_GameApplication = m_Previous;
    }

    QEL::CGameApplication& Application() { return *m_Application; }
    QEL::CRender& Render() { return m_Application->GetRender(); }
    platform::gfx::RecordingGraphicsSystem* System() { return m_System; }
    platform::gfx::RecordingDevice& Recorder() { return *m_System->LastDevice(); }

    // A frame as the application draws it: the drawing clipped to the visible area.
    template <typename Draw> void DrawFrame(Draw&& draw)
    {
        QEL::CRender& render = Render();
        render.BeginScene();
        render.BeginVisibleArea(m_Application->GetSystemInfo().GetScreenSize());
        draw(render);
        render.EndVisibleArea();
        render.Present();
    }

    // The GL back buffer as 0xAARRGGBB values, row by row from the top.
    std::vector<uint32_t> ReadPixels(uint32_t* width = nullptr)
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0;
        uint32_t h = 0;
        EXPECT_TRUE(Render().GetDevice() && Render().GetDevice()->ReadBackBuffer(&pixels, &w, &h));
        if (width)
            *width = w;
        return pixels;
    }

  private:
    QEL::CGameApplication* m_Previous;
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
    std::unique_ptr<QEL::CGameApplication> m_Application;
    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
};

// An axis-aligned quad mesh with corners (x0, y0) and (x1, y1) in design units, indices 0, 1, 2, 3, 2, 1.
inline QEL::CMesh MakeQuad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0.0f, float v0 = 0.0f,
                           float u1 = 1.0f, float v1 = 1.0f)
{
    QEL::CMesh mesh;
    mesh.CreateQuad();
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i)
        mesh.GetVertices()[i] = QEL::Vertex{xs[i], ys[i], 0.0f, color, us[i], vs[i]};
    return mesh;
}

// A device texture of 0xAARRGGBB values given row by row.
inline QEL::CTexture MakeTexture(QEL::CRender& render, uint32_t width, uint32_t height,
                                 const std::vector<uint32_t>& argb)
{
    QEL::CTexture texture;
    texture.width = float(width);
    texture.height = float(height);
    platform::gfx::IDevice* device = render.GetDevice();
    if (device == nullptr ||
        device->CreateTexture(width, height, 1, 0, platform::gfx::Format::A8R8G8B8, platform::gfx::Pool::Managed,
                              &texture.texture) != platform::gfx::Result::Ok)
        return texture;
    platform::gfx::LockedRect locked;
    texture.texture->LockRect(0, &locked, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t value = argb[size_t(y) * width + x];
            uint8_t* texel = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch + x * 4;
            texel[0] = uint8_t(value);
            texel[1] = uint8_t(value >> 8);
            texel[2] = uint8_t(value >> 16);
            texel[3] = uint8_t(value >> 24);
        }
    texture.texture->UnlockRect(0);
    return texture;
}
} // namespace qeltest
