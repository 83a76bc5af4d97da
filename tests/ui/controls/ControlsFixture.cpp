/*
 * Sets up a whole application for each test, feeds it pointer and key input, and takes it down
 * again. The constructor starts the renderer before it loads the fallback texture, and writes the
 * sound files before the sound manager reads them. Widgets from MakeRoot or Keep are recorded in
 * m_Made, which the destructor walks. For pixel tests the order of calls is DrawFrame, ReadBack,
 * then PixelAtDesign, which looks into the pixels that ReadBack stored.
 */
#include "ui/controls/ControlsFixture.h"

#include "services/sound/SoundTestSupport.h"
#include "support/TestFont.h"

#include "CRender.h"
#include "CSoundManager.h"
#include "MathUtils.h"

#include "gfx/RecordingDevice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace controlstest
{
using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::ReturnCodes;

// Writes one single-coloured PNG for each entry, named after the state, so a test can tell the
// looks apart by colour or by file.
void WriteStateImages(const std::string& folder, int width, int height, const std::vector<StateImage>& images)
{
    for (const StateImage& image : images)
        WriteSolidPng(folder + "/" + image.name + ".png", width, height, image.color);
}

ControlsTest::ControlsTest(bool gl, int screenWidth, int screenHeight) : width(screenWidth), height(screenHeight)
{
    m_Window = qeltest::StartHeadlessRender(application, gl, width, height);
    application.LoadFallbackTexture();

    const std::string tone = qeltest::ToneOgg(2.0);
    WriteText("sounds/tone.ogg", tone);
    WriteText("xml/sounds.xml", "<sounds>"
                                "<sound name='button_click' path='sounds/tone.ogg' group='sounds'/>"
                                "<sound name='checkbox_click' path='sounds/tone.ogg' group='sounds'/>"
                                "<sound name='other' path='sounds/tone.ogg' group='sounds'/>"
                                "</sounds>");
    application.GetSoundManager().Init();
    application.GetSoundManager().LoadFromXML("xml/sounds.xml");
}

// The order matters: widgets go first, then the pool is flushed, so that resources they held can
// count as unused, and the device is released last. All this runs in the body, while the
// application and window members still exist.
ControlsTest::~ControlsTest()
{
    for (CBaseWidget* widget : m_Made)
        widget->Destroy();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    application.GetResourceManager().ReleaseUnused();
    application.GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
}

CBaseWidget* ControlsTest::MakeRoot()
{
    CBaseWidget* root = CBaseWidget::Create();
    root->SetSizeF(float(width), float(height), 0.0f);
    root->SetCatchTouch(true);
    m_Made.push_back(root);
    return root;
}

ReturnCodes ControlsTest::Move(CBaseWidget* root, float x, float y)
{
    // Only Move stores the pointer position; Press and Release just pass theirs to the walk. A
    // test that needs the stored position to be right has to move first, as Click does.
    application.GetInputManager().SetPointerPositionUnmapped(Vector(x, y, 0.0f));
    return root->OnMouseMove(Vector(x, y, 0.0f));
}

ReturnCodes ControlsTest::Press(CBaseWidget* root, float x, float y)
{
    return root->OnMouseDown(Vector(x, y, 0.0f), kLeft);
}

ReturnCodes ControlsTest::Release(CBaseWidget* root, float x, float y)
{
    return root->OnMouseUp(Vector(x, y, 0.0f), kLeft);
}

ReturnCodes ControlsTest::Click(CBaseWidget* root, float x, float y)
{
    Move(root, x, y);
    Press(root, x, y);
    // The result is that of the release alone; what the move and the press returned is dropped.
    return Release(root, x, y);
}

ReturnCodes ControlsTest::Key(CBaseWidget* root, int virtualKey, wchar_t typed)
{
    QEL::CInputManager& input = application.GetInputManager();
    // With 0 the typed character is left as it was, not cleared.
    if (typed != 0)
        input.SetTypedChar(typed);
    const ReturnCodes result = root->OnKeyDown(virtualKey);
    input.SetKeyDown(virtualKey, true);
    root->OnKeyUp(virtualKey);
    input.SetKeyDown(virtualKey, false);
    // The caller gets the result of the key-down walk; that of the key-up is ignored.
    return result;
}

QEL::CFont* ControlsTest::LoadTestFont()
{
    std::vector<qeltest::TestGlyph> glyphs;
    for (uint32_t c = '0'; c <= '9'; ++c)
        glyphs.push_back({c, 8, 12, 4, 10});
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        glyphs.push_back({c, 8, 12, 4, 10});
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        glyphs.push_back({c, 8, 12, 4, 10});
    // The space has no pixels but still advances 8, so it moves the pen without drawing.
    glyphs.push_back({' ', 0, 0, 0, 8});
    glyphs.push_back({'|', 2, 16, 2, 4});
    return qeltest::LoadTestFont(application, glyphs);
}

bool ControlsTest::IsPlaying(const std::string& sound) { return application.GetSoundManager().IsPlaying(sound); }

void ControlsTest::StopSounds()
{
    for (const char* name : {"button_click", "checkbox_click", "other"})
        application.GetSoundManager().Stop(name);
}

void ControlsTest::DrawFrame(CBaseWidget* root)
{
    QEL::CRender& render = application.GetRender();
    render.BeginScene();
    renderState.Reset();
    root->Draw(renderState);
    render.Present();
}

void ControlsTest::ReadBack()
{
    platform::gfx::IDevice* device = application.GetRender().GetDevice();
    // A failed ASSERT leaves only this function; the test that called it carries on with whatever
    // pixels were stored before.
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->ReadBackBuffer(&m_Pixels, &m_PixelsWidth, &m_PixelsHeight));
    if (const char* dump = std::getenv("QEL_DUMP_FRAME"))
    {
        // Alpha is forced to opaque in a copy, so the dumped picture is easy to view while
        // m_Pixels keeps what the device returned.
        std::vector<uint32_t> opaque(m_Pixels);
        for (uint32_t& pixel : opaque)
            pixel |= 0xFF000000u;
        WritePng(dump, int(m_PixelsWidth), int(m_PixelsHeight), opaque);
    }
}

uint32_t ControlsTest::PixelAtDesign(float x, float y) const
{
    // Moves the origin from the screen's centre to its corner: on a 400 x 300 screen the design
    // point (0, 0) is pixel (200, 150).
    const int px = int(float(width) / 2.0f + x);
    const int py = int(float(height) / 2.0f + y);
    // Points off the screen, and any point before the first ReadBack, give 0. No real pixel can be
    // mistaken for that, since the alpha set below makes each of them non-zero.
    if (px < 0 || py < 0 || uint32_t(px) >= m_PixelsWidth || uint32_t(py) >= m_PixelsHeight)
        return 0;
    return m_Pixels[size_t(py) * m_PixelsWidth + size_t(px)] | 0xFF000000u;
}

void ControlsTest::EndOfFrame(CBaseWidget* root)
{
    root->CleanupChildren();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
}
} // namespace controlstest
