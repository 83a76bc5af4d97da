/*
 * Checks how a text button switches between its four looks and when it reports a click. The
 * fixture loads one button from XML and records what it sends in two lists: callback calls in one,
 * senders of posted events in the other. The tests send mouse events to the root, not to the
 * button, and then read the visible look by its colour together with both lists. Other tests cover
 * the underline's geometry, the defaults of a button made in code, and the merging of a template
 * with its element.
 */
#include "ui/imagetext/ImageTextFixture.h"

#include "CEvent.h"
#include "CTextButtonWidget.h"
#include "CTextWidget.h"

namespace
{
using namespace QEL::veltrum::ui;
using imagetexttest::WriteText;
using QEL::Color;
using QEL::Vector;

// These repeat the colours in button.xml below as packed ARGB. They must stay different from each
// other, because Shown() tells the looks apart by colour alone.
const uint32_t kNormal = 0xFFFFFFFFu;
const uint32_t kOver = 0xFFFFFF00u;
const uint32_t kClicked = 0xFFFF0000u;
const uint32_t kDisabled = 0x80808080u;

// A text button 100 x 30 at (100, 100) from the screen's top-left corner: design x -583 to -483, y -284 to
// -254.
class TextButtonTest : public imagetexttest::ImageTextTest
{
  protected:
    TextButtonTest()
    {
        // The font and the strings are loaded before the screen, whose button names both: the font
        // "test" and the key "play", which shows as "Play".
        LoadTestFont();
        WriteText("button_strings.xml", "<texts version='QEV'><languages><language name='en'/></languages>"
                                        "<strings><s key='play' en='Play'/></strings></texts>");
        application.GetLocalization().Load("button_strings.xml");
        WriteText("xml/button.xml",
                  "<screen><object type='text_button' font='test' text='play' sound='tick' line_y='5' width='100'"
                  " height='30' hot_spot='HS_UL' anchor='HS_UL' x='100' y='100' color_normal='#FFFFFFFF'"
                  " color_over='#FFFFFF00' color_clicked='#FFFF0000' color_disabled='#80808080'/></screen>");
        root = MakeRoot();
        root->SetCatchTouch(true);
        root->LoadFromXML("xml/button.xml");
        button = dynamic_cast<CTextButtonWidget*>(root->GetChildren().at(0));
        button->SetCallback([this](CBaseWidget* sender, CTextButtonWidget_EventType type) {
            calls.push_back({sender, type});
        });
        // Kind 0 is posted on a press inside as well as on a click, so this list can grow while
        // the callback's list stays empty.
        button->AddEventListener(0, MakeEventListener([this](const CEvent& event) { posted.push_back(event.sender); }));
    }

    // Which look shows, by its colour.
    uint32_t Shown() const
    {
        // Counting the visible looks catches two of them showing at once, which the colour of the
        // current text would not reveal. The check does not stop the test, so a colour is still
        // returned.
        int visible = 0;
        for (CTextWidget* text : {button->GetNormalText(), button->GetOverText(), button->GetClickedText(),
                                  button->GetDisabledText()})
            visible += text->IsVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
        return button->GetCurrentText()->GetColor().GetPackedColor();
    }

    // The root's top-left corner is (-683, -384) in design units, so the button starts at -683 +
    // 100 = -583 and -384 + 100 = -284. This point lies 33 units right of that corner and 14 below
    // it; the other is the middle of the screen.
    const Vector inside{-550.0f, -270.0f, 0.0f};
    const Vector outside{0.0f, 0.0f, 0.0f};
    CBaseWidget* root = nullptr;
    CTextButtonWidget* button = nullptr;
    std::vector<std::pair<CBaseWidget*, CTextButtonWidget_EventType>> calls;
    std::vector<CBaseWidget*> posted;
};

TEST_F(TextButtonTest, TheScreenReaderGivesEveryLookItsTextAndColour)
{
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSound(), "tick");
    EXPECT_EQ(button->GetLineY(), 5.0f);
    // The XML says nothing about an underline, so this is the default.
    EXPECT_TRUE(button->IsUnderline());
    for (CTextWidget* text : {button->GetNormalText(), button->GetOverText(), button->GetClickedText(),
                              button->GetDisabledText()})
        EXPECT_EQ(text->GetText(), L"Play");
    EXPECT_EQ(button->GetCurrentText(), button->GetNormalText());
    EXPECT_EQ(Shown(), kNormal);
    EXPECT_EQ(button->GetOverText()->GetColor().GetPackedColor(), kOver);
    EXPECT_EQ(button->GetClickedText()->GetColor().GetPackedColor(), kClicked);
    EXPECT_EQ(button->GetDisabledText()->GetColor().GetPackedColor(), kDisabled);
}

TEST_F(TextButtonTest, HoverPressAndReleaseWalkTheLooksAndClickOnce)
{
    root->OnMouseMove(inside);
    EXPECT_EQ(Shown(), kOver);
    root->OnMouseDown(inside, 0);
    EXPECT_EQ(Shown(), kClicked);
    EXPECT_TRUE(calls.empty());
    // The press itself posts the walk's kind 0 (pressed inside); the click posts kind 0 once more.
    const size_t postedByPress = posted.size();
    root->OnMouseUp(inside, 0);
    EXPECT_EQ(Shown(), kOver);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, button);
    EXPECT_EQ(calls[0].second, CTextButtonWidget_EventType_Click);
    ASSERT_EQ(posted.size(), postedByPress + 1);
    EXPECT_EQ(posted.back(), button);
    root->OnMouseMove(outside);
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(TextButtonTest, ACallbackThatReplacesItselfFinishesItsRunAndTheNewOneTakesTheNextClick)
{
    // The captured text lives in the callback's own storage, which the replacement would free mid-run.
    const std::string note(64, 'n');
    std::vector<std::string> seen;
    button->SetCallback([this, note, &seen](CBaseWidget*, CTextButtonWidget_EventType) {
        // The replacement must come before the captured text is read. In the opposite order the
        // test would pass even if the running callback were destroyed here.
        button->SetCallback([&seen](CBaseWidget*, CTextButtonWidget_EventType) { seen.push_back("second"); });
        seen.push_back(note);
    });
    for (int click = 0; click < 2; ++click)
    {
        root->OnMouseMove(inside);
        root->OnMouseDown(inside, 0);
        root->OnMouseUp(inside, 0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{note, "second"}));
}

TEST_F(TextButtonTest, APressThatLeavesStaysClickedUntilReleasedOutside)
{
    root->OnMouseMove(inside);
    root->OnMouseDown(inside, 0);
    const size_t postedByPress = posted.size();
    root->OnMouseMove(outside);
    // A press that began inside holds the clicked look while the pointer is away. The release
    // outside then goes straight to the normal look, with no callback and no further event.
    EXPECT_EQ(Shown(), kClicked);
    root->OnMouseUp(outside, 0);
    EXPECT_EQ(Shown(), kNormal);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(posted.size(), postedByPress);
}

TEST_F(TextButtonTest, AReleaseWithoutAPressInsideIsNoClick)
{
    // The press lands outside, so it posts nothing. The later release over the button only finds
    // it hovered: the look changes, but no click is made.
    root->OnMouseDown(outside, 0);
    root->OnMouseMove(inside);
    root->OnMouseUp(inside, 0);
    EXPECT_EQ(Shown(), kOver);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(TextButtonTest, ADisabledButtonShowsItsDisabledLookAndTakesNoInput)
{
    button->SetDisabled(true);
    EXPECT_EQ(Shown(), kDisabled);
    root->OnMouseMove(inside);
    root->OnMouseDown(inside, 0);
    root->OnMouseUp(inside, 0);
    EXPECT_EQ(Shown(), kDisabled);
    EXPECT_TRUE(calls.empty());
    button->SetDisabled(false);
    // The pointer was last moved inside, yet the normal look returns and not the hover look,
    // because the button took no notice of the move while disabled.
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(TextButtonTest, TheUnderlineShowsUnderTheNormalTextWhileAnotherLookShows)
{
    // "Play": 40 x 12, centred in the button: its box runs from x -553 to -513, y -275 to -263. The line lies
    // line_y below the box's bottom and takes the current look's colour.
    struct Case
    {
        bool hovered;
        bool underline;
        bool lineDrawn;
    };
    // The line needs both the hover and the switch: hover off gives none, both on gives one,
    // switch off gives none again. The cases share one button, so each sets both states anew.
    const Case cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hovered << c.underline);
        button->SetUnderline(c.underline);
        root->OnMouseMove(c.hovered ? inside : outside);
        Recorder()->ClearRecords();
        DrawFrame(root);
        std::vector<platform::gfx::RecordedVertex> line;
        for (const platform::gfx::RecordedDraw& draw : Recorder()->Draws())
        {
            // Glyphs are drawn with a texture and the underline without one, which is how its
            // vertices are picked out of the frame.
            if (draw.texture)
                continue;
            for (const platform::gfx::RecordedVertex& vertex : draw.vertices)
                line.push_back(vertex);
        }
        ASSERT_EQ(line.empty(), !c.lineDrawn);
        if (!c.lineDrawn)
            continue;
        // Two triangles make the line's rectangle. Its edges are taken as minimum and maximum, so
        // the order of the vertices does not matter.
        ASSERT_EQ(line.size(), 6u);
        float left = line[0].x, right = line[0].x, top = line[0].y, bottom = line[0].y;
        for (const auto& vertex : line)
        {
            left = std::min(left, vertex.x);
            right = std::max(right, vertex.x);
            top = std::min(top, vertex.y);
            bottom = std::max(bottom, vertex.y);
            EXPECT_EQ(vertex.diffuse, kOver);
        }
        // The button's centre is x = -533, and half of the text's 40 units on either side gives
        // -553 and -513.
        EXPECT_FLOAT_EQ(left, -553.0f);
        EXPECT_FLOAT_EQ(right, -513.0f);
        // Thickness 2 on either side of y = -275 + 12 + 5.
        EXPECT_FLOAT_EQ(top, -260.0f);
        EXPECT_FLOAT_EQ(bottom, -256.0f);
    }
}

TEST_F(TextButtonTest, ButtonsMadeInCodeStartWithTheirNormalLook)
{
    CTextButtonWidget* made = Keep(CTextButtonWidget::Create());
    EXPECT_TRUE(made->IsCatchTouch());
    EXPECT_EQ(made->GetSound(), "button_click");
    EXPECT_EQ(made->GetLineY(), 8.0f);
    EXPECT_EQ(made->GetCurrentText(), made->GetNormalText());
    EXPECT_EQ(made->GetChildren().size(), 4u);
    EXPECT_FALSE(made->GetOverText()->IsVisible());
}
} // namespace

namespace
{
// The template supplies font, text and hover colour, the element its size and clicked colour, and
// both sets must survive. Four used glyphs show that "Play" was really laid out with the
// template's font. The normal colour is given by neither, so it stays at the default white.
TEST_F(TextButtonTest, AnElementKeepsTheTextFontAndColoursItsTemplateGave)
{
    WriteText("xml/templates/play.xml", "<button font='test' text='play' color_over='#FFFFFF00'/>");
    WriteText("xml/from_template.xml",
              "<screen><object type='text_button' template='xml/templates/play.xml' width='100' height='30'"
              " color_clicked='#FFFF0000'/></screen>");
    CBaseWidget* other = MakeRoot();
    other->LoadFromXML("xml/from_template.xml");
    auto* made = dynamic_cast<CTextButtonWidget*>(other->GetChildren().at(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetNormalText()->GetText(), L"Play");
    EXPECT_EQ(made->GetNormalText()->GetUsedGlyphs(), 4);
    EXPECT_EQ(made->GetOverText()->GetColor().GetPackedColor(), kOver);
    EXPECT_EQ(made->GetClickedText()->GetColor().GetPackedColor(), kClicked);
    EXPECT_EQ(made->GetNormalText()->GetColor().GetPackedColor(), kNormal);
}
} // namespace
