/*
 * Builds a headless application for each image or text widget test and takes it down again. The
 * constructor starts the renderer and loads the fallback texture; a test then makes widgets and
 * draws frames. PixelAt reads a stored copy of the back buffer, so ReadBack has to come after the
 * frame and before it. Widgets from MakeRoot and Keep share one list, which the destructor
 * destroys before resources and the device go.
 */
#include "ui/imagetext/ImageTextFixture.h"

#include "support/TestFont.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace imagetexttest
{
using QEL::veltrum::ui::CBaseWidget;

ImageTextTest::ImageTextTest(bool gl, int width, int height) : m_Width(width), m_Height(height)
{
    platform::gfx::RecordingGraphicsSystem* recording = nullptr;
    m_Window = qeltest::StartHeadlessRender(application, gl, width, height, &recording);
    // On the GL device the pointer stays null, and Recorder() then returns null.
    if (recording)
        m_Recorder = recording->LastDevice();
    application.LoadFallbackTexture();
}

ImageTextTest::~ImageTextTest()
{
    for (CBaseWidget* widget : m_Made)
        widget->Destroy();
    // Destroyed widgets are flushed from the pool first, so that the textures they held count as
    // unused in the next call.
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    application.GetResourceManager().ReleaseUnused();
    // The device goes before its window.
    application.GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
}

CBaseWidget* ImageTextTest::MakeRoot()
{
    CBaseWidget* root = qeltest::MakeScreenRoot(m_Width, m_Height);
    m_Made.push_back(root);
    return root;
}

void ImageTextTest::DrawFrame(CBaseWidget* root)
{
    QEL::CRender& render = application.GetRender();
    render.BeginScene();
    renderState.Reset();
    root->Draw(renderState);
    render.Present();
}

// A failed assertion leaves only this method; the calling test runs on.
void ImageTextTest::ReadBack() { ASSERT_TRUE(m_BackBuffer.Read(application)); }

uint32_t ImageTextTest::PixelAt(int x, int y) const { return m_BackBuffer.At(x, y); }

void ImageTextTest::UseLocale(const std::string& locale)
{
    WriteText("config.xml", "<elements><element id=\"locale\" type=\"string\" value=\"" + locale + "\"/></elements>");
    // The folder has to exist before the strings are loaded, or the language is not accepted.
    std::filesystem::create_directories("localization/" + locale);
    application.GetConfig().Load("config.xml");
    WriteText("strings.xml", "<texts version=\"QEV\"><languages><language name=\"en\"/><language name=\"" + locale +
                                 "\"/></languages><strings/></texts>");
    application.GetLocalization().Load("strings.xml");
}

QEL::CFont* ImageTextTest::LoadTestFont()
{
    std::vector<qeltest::TestGlyph> glyphs;
    // Letters, digits and the dot share a bottom edge at 16: 4 + 12, 0 + 16 for W, and 14 + 2 for
    // the dot.
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        glyphs.push_back({c, 8, c == 'W' ? 16 : 12, c == 'W' ? 0 : 4, 10});
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        glyphs.push_back({c, 8, 12, 4, 10});
    for (uint32_t c = '0'; c <= '9'; ++c)
        glyphs.push_back({c, 8, 12, 4, 10});
    glyphs.push_back({' ', 0, 0, 0, 8});
    glyphs.push_back({'.', 1, 2, 14, 1});
    for (uint32_t c = 0x3042; c <= 0x3049; ++c)
        glyphs.push_back({c, 18, 18, 2, 20});
    return qeltest::LoadTestFont(application, glyphs, {{'A', 'V', -2}});
}

void ImageTextTest::EndOfFrame(CBaseWidget* root)
{
    // Children leave their lists before the pool deletes them, so no list keeps a dead pointer.
    root->CleanupChildren();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
}
} // namespace imagetexttest
