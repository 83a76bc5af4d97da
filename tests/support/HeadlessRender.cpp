/*
 * Sets up an application's renderer for tests and reads its pixels back. StartHeadlessRender()
 * comes first, since MakeScreenRoot() builds for the screen it sets up and BackBuffer::Read()
 * needs the device it creates. BackBuffer then keeps its own copy of the pixels, which At() looks
 * up without touching the device.
 */
#include "support/HeadlessRender.h"

#include "CBaseWidget.h"
#include "CRender.h"
#include "MathUtils.h"

#include <gtest/gtest.h>

namespace qeltest
{
std::unique_ptr<platform::gfx::OffscreenWindow> StartHeadlessRender(QEL::CGameApplication& application, bool gl,
                                                                    int width, int height,
                                                                    platform::gfx::RecordingGraphicsSystem** recording)
{
    QEL::FillSinTable();
    g_GameApplication = &application;
    const QEL::Vector size(float(width), float(height), 0.0f);
    application.SetDesignSize(size);
    application.GetSystemInfo().UpdateViewport(size, size, application.GetLogicalSize());
    std::unique_ptr<platform::gfx::OffscreenWindow> window;
    if (gl)
    {
        window = std::make_unique<platform::gfx::OffscreenWindow>(width, height);
        EXPECT_NE(window->Window(), nullptr) << window->Error();
        application.GetRender().CreateDirect3D(window->Window());
    }
    else
    {
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        // The pointer has to be taken before the move below, which leaves `system` null. The
        // renderer owns the object from then on, so the caller must not delete it.
        if (recording)
            *recording = system.get();
        application.GetRender().CreateDirect3D(std::move(system), nullptr);
    }
    // A failed expectation marks the test as failed but does not stop it, so the caller gets its
    // answer even without a device.
    EXPECT_TRUE(application.GetRender().HasDevice());
    return window;
}

QEL::veltrum::ui::CBaseWidget* MakeScreenRoot(int width, int height)
{
    QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
    root->SetHotSpot(QEL::veltrum::ui::HS_UL, QEL::Vector());
    root->SetSizeF(float(width), float(height), 0.0f);
    // The origin is the screen's centre, so for 1024 x 768 the top-left corner lies at (-512,
    // -384).
    root->SetPositionF(-float(width) / 2.0f, -float(height) / 2.0f, 0.0f);
    return root;
}

bool BackBuffer::Read(QEL::CGameApplication& application)
{
    platform::gfx::IDevice* device = application.GetRender().GetDevice();
    return device != nullptr && device->ReadBackBuffer(&m_Pixels, &m_Width, &m_Height);
}

uint32_t BackBuffer::At(int x, int y) const
{
    // Negative values are turned away before the casts, which would wrap them to large numbers.
    // Until a first read both sizes are 0, so this answers 0 for every position.
    if (x < 0 || y < 0 || uint32_t(x) >= m_Width || uint32_t(y) >= m_Height)
        return 0;
    return m_Pixels[size_t(y) * m_Width + size_t(x)];
}
} // namespace qeltest
