/*
 * Loads a screen file holding several kinds of control, runs it under the scene manager and
 * operates it by pointer and keys, checking both events and pixels. The constructor writes the
 * images, loads the screen and calls Wire, which finds the controls and makes their callbacks
 * append lines to one shared list. A test sends input to the manager's root, calls Heard to take
 * the lines so far, and calls Frame before reading pixels, because a change shows there only once
 * drawn. The main test is one long sequence in which later steps rely on earlier ones. The last
 * two tests cover the game's cursor.
 */
#include "ui/controls/ControlsFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include "CAreaWidget.h"
#include "CButtonWidget.h"
#include "CCheckboxWidget.h"
#include "CCursorWidget.h"
#include "CImageWidget.h"
#include "CInputTextWidget.h"
#include "CListViewWidget.h"
#include "CRender.h"
#include "CScenesManager.h"
#include "CSliderWidget.h"
#include "EngineUtils.h"
#include "window/Cursor.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using namespace controlstest;
using QEL::veltrum::managers::CScenesManager;

// No image but the cursor's is painted in this colour, so counting it on the screen measures the
// cursor alone.
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr int kKeyA = 65;

// The fixture screen under the scene manager, drawn on the GL device, operated through the root as the
// application's input hooks do.
class ControlsScreenTest : public ControlsTest
{
  protected:
    ControlsScreenTest() : ControlsTest(true, 400, 300)
    {
        // The images and the font are prepared first, since the screen loaded further down uses
        // them.
        WriteStateImages("images/button", 80, 40, {{"normal", kRed}, {"over", kGreen}, {"clicked", kBlue}});
        WriteStateImages("images/box", 30, 30,
                         {{"normal", kRed}, {"over", kGreen}, {"clicked", kBlue}, {"clicked_over", kYellow}});
        WriteSolidPng("images/track.png", 120, 20, kGrey);
        WriteSolidPng("images/fill.png", 100, 10, kGreen);
        WriteStateImages("images/knob", 10, 10, {{"normal", kBlue}, {"over", kBlue}, {"clicked", kBlue}});
        WriteSolidPng("images/cursor.png", 8, 8, kMagenta);
        WriteSolidPng("images/row_a.png", 120, 60, kYellow);
        WriteSolidPng("images/row_b.png", 120, 60, kBlue);
        LoadTestFont();
        std::filesystem::copy_file(qeltest::FixturePath("controls/screen.xml"), "screen.xml");

        // Starts from a new manager, so no scene, cursor or focus from an earlier test is carried
        // into this one.
        delete g_ScenesManager;
        manager = &CScenesManager::GetInstance();
        manager->InitRoot();
        // The manager asks and sets the fixture's own flag, so a test turns the game cursor on by
        // writing customCursor. Both functions hold the fixture's pointer, which is why the
        // manager is deleted in the destructor.
        manager->SetCustomCursorSource([this] { return customCursor; }, [this](bool on) { customCursor = on; });
        static_cast<CCursorWidget*>(manager->GetCursor())->SetTexture("images/cursor.png");

        CBaseWidget* scene = CBaseWidget::Create();
        {
            // The capture lasts for the load alone: its text is kept for a test to examine, and
            // later messages go to the console as usual.
            qeltest::ConsoleCapture console;
            scene->LoadFromXML("screen.xml");
            polygonReport = console.Text();
        }
        manager->SetScene(scene);
        Wire(scene);
    }
    ~ControlsScreenTest() override
    {
        // The scene is taken off while the manager still exists, then the root is destroyed and
        // the manager deleted; the pool is flushed after the widgets have been given up. The
        // callbacks point into this fixture, so the controls must not outlast it.
        manager->SetScene(nullptr);
        manager->GetRoot()->Destroy();
        delete g_ScenesManager;
        CWidgetPool::GetInstance().Flush();
    }

    // A name that is absent, or that belongs to another class, fails the test with that name in
    // the message and gives null.
    template <typename Widget> Widget* Find(CBaseWidget* scene, const char* name)
    {
        auto* widget = dynamic_cast<Widget*>(scene->GetChildByName(name, false));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Wire(CBaseWidget* scene)
    {
        button = Find<CButtonWidget>(scene, "play");
        box = Find<CCheckboxWidget>(scene, "music");
        spot = Find<CAreaWidget>(scene, "spot");
        list = Find<CListViewWidget>(scene, "items");
        slider = Find<CSliderWidget>(scene, "volume");
        field = Find<CInputTextWidget>(scene, "name");
        // Each callback writes its control's name and the number of the event type, so one
        // comparison checks what happened and in which order across all the controls.
        button->SetCallback([this](CBaseWidget*, CButtonWidget_EventType type) { heard.push_back("button " + std::to_string(type)); });
        box->SetCallback([this](CBaseWidget*, CCheckboxWidget_EventType type) { heard.push_back("box " + std::to_string(type)); });
        // The area reports other events through this callback too, so only the release inside is
        // written down. ReturnCodes_None lets the event go on.
        spot->SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) {
            if (type == CBaseWidget_EventType_MouseUpInside)
                heard.push_back("spot");
            return ReturnCodes_None;
        });
        slider->SetEventCallback([this](CSliderWidget*, CSliderWidget_EventType type, float value) {
            // The value is a fraction turned into a whole percentage. Adding 0.5 rounds it, so a
            // float just below 0.75 still reads as 75.
            heard.push_back("slider " + std::to_string(type) + " " + std::to_string(int(value * 100.0f + 0.5f)));
        });
        field->SetEventCallback([this](CInputTextWidget_EventType, void*) {
            // Each wide character is cut to a char, which keeps the plain Latin letters used here
            // intact.
            heard.push_back("name " + std::string(field->GetText().begin(), field->GetText().end()));
        });
        // The game fills the list: five rows of 60, alternating yellow and blue.
        list->GetContent()->SetSizeF(120, 300, 0);
        // Five rows of 60 fill the content height of 300 exactly. Row 1 starts at 60, so scrolling
        // by 60 brings it to the top.
        for (int row = 0; row < 5; ++row)
        {
            CImageWidget* image = CImageWidget::Create();
            image->SetTexture(row % 2 == 0 ? "images/row_a.png" : "images/row_b.png");
            image->SetAnchor(HS_UL);
            image->SetHotSpot(HS_UL, QEL::Vector());
            image->SetPositionF(0, float(row) * 60.0f, 0);
            list->GetContent()->AddChild(image);
        }
    }

    CBaseWidget* Root() { return manager->GetRoot(); }
    // One loop pass that draws: update, draw with the cursor, end of frame; then the pixels are read.
    void Frame(float dt = 0.016f)
    {
        // Callbacks and positions settle in the update before anything is drawn, and the render
        // state is reset so nothing carries over from the last frame. The pixels are read after
        // the frame is finished; PixelAtDesign shows the old frame until this has run.
        manager->Update(dt);
        QEL::CRender& render = application.GetRender();
        render.BeginScene();
        renderState.Reset();
        manager->Draw(renderState);
        render.Present();
        manager->EndFrame();
        CWidgetPool::GetInstance().Flush();
        ReadBack();
    }
    // Samples one point per unit, leaving out the right and bottom edges, so -200 to 200 by -150
    // to 150 covers the 400 x 300 screen once.
    int CountPixels(float left, float top, float right, float bottom, uint32_t color)
    {
        int count = 0;
        for (float y = top; y < bottom; y += 1.0f)
            for (float x = left; x < right; x += 1.0f)
                count += PixelAtDesign(x, y) == color ? 1 : 0;
        return count;
    }
    // Hands over the lines and leaves the list empty, so each check sees what was added since the
    // one before.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }

    CScenesManager* manager = nullptr;
    bool customCursor = false;
    // What was printed while the screen loaded. It is collected in the constructor because the
    // load happens before a test body runs.
    std::string polygonReport;
    std::vector<std::string> heard;
    CButtonWidget* button = nullptr;
    CCheckboxWidget* box = nullptr;
    CAreaWidget* spot = nullptr;
    CListViewWidget* list = nullptr;
    CSliderWidget* slider = nullptr;
    CInputTextWidget* field = nullptr;
};

TEST_F(ControlsScreenTest, EveryControlOfTheScreenIsOperatedByPointerAndKeys)
{
    // Stops here if the text field was not found, since the steps below use its pointer.
    ASSERT_NE(field, nullptr);
    EXPECT_NE(polygonReport.find("Polygon point without a comma skipped - \"oops\""), std::string::npos)
        << polygonReport;
    Frame();
    EXPECT_EQ(PixelAtDesign(-120, -100), kRed) << "the button's normal look";
    EXPECT_EQ(PixelAtDesign(0, -100), kRed) << "the box unchecked";
    EXPECT_EQ(PixelAtDesign(-140, 20), kYellow) << "the list's first row";
    EXPECT_EQ(PixelAtDesign(-100, 103), kBlack) << "the list's box ends at y 100";
    // The knob is at x 100 for a half and at 125 for three quarters, so a quarter is 25 units and
    // the fill runs from 50 to 150. At 60 it is filled; 130 is beyond the knob and shows the bare
    // track.
    EXPECT_EQ(PixelAtDesign(60, 20), kGreen) << "the slider filled to half";
    EXPECT_EQ(PixelAtDesign(100, 20), kBlue) << "the knob at the fill's end";
    EXPECT_EQ(PixelAtDesign(130, 20), kGrey) << "the track beyond the fill";

    // The button: hover, then a click with its sound.
    Move(Root(), -120, -100);
    Frame();
    EXPECT_EQ(PixelAtDesign(-120, -100), kGreen);
    // The pointer is already over the button, so the three looks appear in turn: red, green while
    // hovered, blue while pressed. The event comes with the release.
    Press(Root(), -120, -100);
    Frame();
    EXPECT_EQ(PixelAtDesign(-120, -100), kBlue);
    Release(Root(), -120, -100);
    EXPECT_EQ(Heard(), std::vector<std::string>{"button 100"});
    EXPECT_TRUE(IsPlaying("button_click"));

    // The check box.
    Click(Root(), 0, -100);
    Frame();
    EXPECT_EQ(Heard(), std::vector<std::string>{"box 0"});
    EXPECT_TRUE(IsPlaying("checkbox_click"));
    EXPECT_EQ(PixelAtDesign(0, -100), kYellow) << "checked, pointer over it";
    // With the pointer away, the box changes from the look for checked and hovered to the one for
    // checked.
    Move(Root(), 0, 0);
    Frame();
    EXPECT_EQ(PixelAtDesign(0, -100), kBlue) << "checked";

    // The circle takes clicks inside it only.
    Click(Root(), 135, -100);
    Click(Root(), 135, -85);
    // Two clicks give one line: the second, 15 units lower, falls outside the circle.
    EXPECT_EQ(Heard(), std::vector<std::string>{"spot"});

    // The list: a drag up by 60 shows the second row at the top.
    Move(Root(), -100, 80);
    Press(Root(), -100, 80);
    Move(Root(), -100, 60);
    Move(Root(), -100, 0);
    Release(Root(), -100, 0);
    Frame();
    // The move from 80 to 60 starts the drag and is not counted; the move from 60 to 0 gives the
    // -60.
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), -60.0f);
    EXPECT_EQ(PixelAtDesign(-140, 20), kBlue) << "the second row";
    EXPECT_EQ(PixelAtDesign(-140, -10), kBlack) << "the first row, now above the box, is clipped";

    // The slider: a click on the track at three quarters, then a knob drag to the start.
    Click(Root(), 125, 20);
    // A click on the track reports the new value twice, as type 0 and then as type 1.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"slider 0 75", "slider 1 75"}));
    Frame();
    EXPECT_EQ(PixelAtDesign(115, 20), kGreen);
    EXPECT_EQ(PixelAtDesign(125, 20), kBlue) << "the knob followed the fill";
    Move(Root(), 125, 20);
    Press(Root(), 125, 20);
    // x 0 is left of where the track begins to count, so the value stops at 0 and does not go
    // negative.
    Move(Root(), 0, 20);
    Release(Root(), 0, 20);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"slider 0 0", "slider 1 0"}));
    // The button's sound may still be playing from the earlier click; stopping it here makes the
    // last check of this test speak for the typing alone.
    StopSounds();

    // The text field: focus, typing within its limit of four, an edit, and its glyphs on screen.
    Click(Root(), 100, 100);
    EXPECT_TRUE(field->IsFocused());
    // '_' is refused, and 'e' comes when "abcd" already fills the limit of four. Four letters and
    // the backspace after them give five changes, ending in "abc".
    for (wchar_t c : std::wstring(L"ab_cde"))
        Key(Root(), kKeyA, c);
    Key(Root(), 8);
    EXPECT_EQ(field->GetText(), L"abc");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"name a", "name ab", "name abc", "name abcd", "name abc"}));
    // Clicking elsewhere takes the focus and with it the caret, whose pixels would otherwise be
    // added to the count below.
    Click(Root(), 0, 140);
    EXPECT_FALSE(field->IsFocused());
    Frame();
    EXPECT_EQ(CountPixels(20, 85, 180, 115, kWhite), 3 * 8 * 12) << "three glyphs of 8 x 12, no caret";
    EXPECT_FALSE(IsPlaying("button_click")) << "typing makes no sound";
}

TEST_F(ControlsScreenTest, TheGameCursorIsDrawnAtThePointerAboveTheScreen)
{
    Move(Root(), -125, -105);
    Frame();
    // Counts over the whole screen, so a cursor drawn in a wrong place would be found as well.
    EXPECT_EQ(CountPixels(-200, -150, 200, 150, kMagenta), 0) << "the custom cursor is off";
    customCursor = true;
    Frame();
    // The 8 x 8 cursor covers x -125 to -117 and y -105 to -97. The two points checked lie near
    // its opposite corners, and (-126, -106) just outside shows the hovered button.
    EXPECT_EQ(PixelAtDesign(-124, -104), kMagenta) << "its top-left corner hangs from the pointer, over the button";
    EXPECT_EQ(PixelAtDesign(-118, -98), kMagenta);
    EXPECT_EQ(PixelAtDesign(-126, -106), kGreen);
    // The full 8 x 8 = 64 pixels: nothing on the screen covers or cuts the cursor.
    EXPECT_EQ(CountPixels(-200, -150, 200, 150, kMagenta), 64);
    Move(Root(), 50, 50);
    Frame();
    EXPECT_EQ(PixelAtDesign(53, 53), kMagenta);
    EXPECT_EQ(PixelAtDesign(-124, -104), kRed) << "the button, no longer hovered, under the old place";
}
// The offscreen video driver has no cursors of its own: a cursor handed to the system goes on being drawn.
TEST_F(ControlsScreenTest, AGameCursorThatTheSystemCannotShowIsDrawn)
{
    // Asks for the cursor to be handed to the system. The system does not show it here, so the 64
    // pixels counted below must have been drawn by the game.
    static_cast<CCursorWidget*>(manager->GetCursor())->SetShownBySystem(true);
    QEL::HideSystemCursor();
    customCursor = true;
    Move(Root(), -125, -105);
    Frame();
    EXPECT_FALSE(platform::window::IsGameCursorShownBySystem());
    EXPECT_FALSE(platform::window::IsSystemCursorVisible()) << "nor the arrow over the game's own";
    EXPECT_EQ(CountPixels(-200, -150, 200, 150, kMagenta), 64);
    // The system cursor's visibility is shared by the whole process, so it is put back for the
    // tests that follow.
    QEL::ShowSystemCursor();
}
} // namespace
