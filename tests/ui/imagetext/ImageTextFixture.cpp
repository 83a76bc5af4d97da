#include "ui/imagetext/ImageTextFixture.h"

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
    if (recording)
        m_Recorder = recording->LastDevice();
    application.LoadFallbackTexture();
}

ImageTextTest::~ImageTextTest()
{
    for (CBaseWidget* widget : m_Made)
        widget->Destroy();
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

void ImageTextTest::ReadBack() { ASSERT_TRUE(m_BackBuffer.Read(application)); }

uint32_t ImageTextTest::PixelAt(int x, int y) const { return m_BackBuffer.At(x, y); }

void ImageTextTest::UseLocale(const std::string& locale)
{
    WriteText("config.xml", "<elements><element id=\"locale\" type=\"string\" value=\"" + locale + "\"/></elements>");
    std::filesystem::create_directories("localization/" + locale);
    application.GetConfig().Load("config.xml");
    WriteText("strings.xml", "<texts version=\"QEV\"><languages><language name=\"en\"/><language name=\"" + locale +
                                 "\"/></languages><strings/></texts>");
    application.GetLocalization().Load("strings.xml");
}

QEL::CFont* ImageTextTest::LoadTestFont()
{
    struct Glyph
    {
        uint32_t code;
        int width, height, yoffset, xadvance;
    };
    std::vector<Glyph> glyphs;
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
    std::string chars;
    int index = 0;
    for (const Glyph& glyph : glyphs)
    {
        const int x = (index % 12) * 10;
        const int y = (index / 12) * 18;
        chars += "<char id='" + std::to_string(glyph.code) + "' x='" + std::to_string(x) + "' y='" +
                 std::to_string(y) + "' width='" + std::to_string(glyph.width) + "' height='" +
                 std::to_string(glyph.height) + "' xoffset='0' yoffset='" + std::to_string(glyph.yoffset) +
                 "' xadvance='" + std::to_string(glyph.xadvance) + "'/>";
        ++index;
    }
    WriteText("fonts/test.xml", "<font><info size='20'/><common lineHeight='22' scaleW='128' scaleH='128'/>"
                                "<pages/><chars count='" +
                                    std::to_string(glyphs.size()) + "'>" + chars +
                                    "</chars><kernings count='1'><kerning first='65' second='86' amount='-2'/>"
                                    "</kernings></font>");
    WriteSolidPng("fonts/test.png", 128, 128, 0xFFFFFFFFu);
    WriteText("xml/fonts.xml", "<fonts><font name='test' descPath='fonts/test.xml' texturePath='fonts/test.png'/>"
                               "</fonts>");
    application.GetFontManager().LoadFonts("xml/fonts.xml");
    return application.GetFontManager().GetFont("test");
}

void ImageTextTest::EndOfFrame(CBaseWidget* root)
{
    root->CleanupChildren();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
}
} // namespace imagetexttest
