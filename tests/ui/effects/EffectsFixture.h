#pragma once
// An application with a renderer (recording or real GL), a test's own resources folder (the working folder),
// a small white image to draw particles and frames with, and clean-up that destroys the widgets a test made.

#include "services/render/RenderTestApplication.h"
#include "support/TestPaths.h"

#include "CBaseWidget.h"
#include "CEmmiterWidget.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qeltest
{
// An uncompressed 24-bit Windows bitmap of one colour.
inline void WriteSolidBmp(const std::string& path, uint32_t width, uint32_t height, uint8_t red, uint8_t green,
                          uint8_t blue)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * height;
    std::vector<uint8_t> file(54 + pixelBytes, 0);
    const auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = uint8_t(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    put32(34, pixelBytes);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* pixel = &file[54 + y * rowBytes + x * 3];
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

inline RenderSetup SquareWindow(float side)
{
    RenderSetup setup;
    setup.windowWidth = setup.windowHeight = setup.designWidth = setup.designHeight = side;
    return setup;
}

class EffectsTest : public testing::Test
{
  protected:
    static constexpr const char* kWhiteTexture = "textures/white.bmp";

    explicit EffectsTest(RenderTestApplication::Backend backend = RenderTestApplication::Backend::Recording,
                         const RenderSetup& setup = {})
        : m_Application(backend, setup)
    {
        QEL::FillSinTable();
        WriteSolidBmp(kWhiteTexture, 4, 4, 255, 255, 255);
    }

    ~EffectsTest() override
    {
        for (QEL::veltrum::ui::CBaseWidget* widget : m_Made)
            widget->Destroy();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    }

    // The test's fixture folder, copied into the working folder that serves as the resources folder.
    static void CopyFixtures()
    {
        std::filesystem::copy(FixturePath("effects"), ".",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    template <typename Widget> Widget* Keep(Widget* widget)
    {
        m_Made.push_back(widget);
        return widget;
    }

    // An emitter of count particles of the white texture that live long and stand still unless told.
    QEL::veltrum::particles::CEmmiterWidget* MakeEmitter(int count)
    {
        auto* emitter = Keep(QEL::veltrum::particles::CEmmiterWidget::Create());
        emitter->InitParticles(count, kWhiteTexture);
        emitter->SetLifeTimeRange(10.0f, 10.0f);
        return emitter;
    }

    QEL::CGameApplication& Application() { return m_Application.Application(); }
    RenderTestApplication& Renderer() { return m_Application; }

  private:
    RenderTestApplication m_Application;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Made;
};
} // namespace qeltest
