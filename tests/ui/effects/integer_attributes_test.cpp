// Every integer attribute of the screen, clip and emitter files is checked against its range: a value outside
// it (an int's own range included) gets one console line naming the file, and the widget keeps its default.
#include "ui/effects/EffectsFixture.h"

#include "CClipWidget.h"
#include "CInputTextWidget.h"
#include "CSpriteAnimationWidget.h"
#include "FloatColor.h"
#include "support/ConsoleCapture.h"

#include <functional>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::veltrum::particles::CEmmiterWidget;

// These paths serve three times: the test writes the files there, the screen loads them or refers
// to them, and the console line is expected to end with them. Sharing the constants keeps the
// three equal.
const char* const kScreen = "xml/screens/integers.xml";
const char* const kClip = "xml/clips/integers.xml";
const char* const kEffect = "xml/effects/integers.xml";

// The readers turn a widget's state into text, so one string in a case can state any expected
// result. A widget of the wrong type makes the reference cast throw, which fails the case. An
// empty frame list reads as "frames" alone, the result expected for a refused frame count.
std::string Frames(CBaseWidget* widget)
{
    std::string text = "frames";
    for (int frame : dynamic_cast<CSpriteAnimationWidget&>(*widget).GetFrames())
        text += " " + std::to_string(frame);
    return text;
}
// A tag may be any int, so its cases lie just past both ends of the type; a refused one leaves -1.
std::string Tag(CBaseWidget* widget) { return "tag " + std::to_string(widget->GetTag()); }
std::string Layer(CBaseWidget* widget) { return "layer " + std::to_string(widget->GetLayer()); }
// A refused limit leaves the default of 10, which differs from every limit the cases ask for.
std::string MaxSymbols(CBaseWidget* widget)
{
    return "max " + std::to_string(dynamic_cast<CInputTextWidget&>(*widget).GetMaxSymbols());
}
// The part's layer comes from the order attribute in the clip file. The check for an empty list
// keeps front() from being called on it and gives a readable mismatch.
std::string PartLayer(CBaseWidget* widget)
{
    const auto& parts = dynamic_cast<CClipWidget&>(*widget).GetParts();
    return parts.empty() ? "no part" : "layer " + std::to_string(parts.front()->GetLayer());
}
std::string Pool(CBaseWidget* widget)
{
    return "pool " + std::to_string(dynamic_cast<CEmmiterWidget&>(*widget).GetPoolSize());
}
// A refused alpha leaves 0. For 256 the value alone proves little, since cutting it to a byte
// gives 0 too, and the console line decides; -1 cut to a byte would show as 255.
std::string StartAlpha(CBaseWidget* widget)
{
    return "alpha " + std::to_string(int(dynamic_cast<CEmmiterWidget&>(*widget).GetStartColor().a));
}

std::string Sprite(const std::string& attributes)
{
    return "<object type='sprite_animation' texture='sprites/spark.bmp' interval='0.1' " + attributes + "/>";
}
// The smallest clip for this check: one wave with one part and one key, where the order alone
// varies.
std::string Clip(const std::string& order)
{
    return "<clip><wave time='1'><part texture='textures/white.bmp' order='" + order +
           "'><key time='0'/></part></wave></clip>";
}
// The start colour has distinct r, g and b within range, so a report can come from the count or
// the alpha alone.
std::string Emitter(const std::string& count, const std::string& alpha)
{
    return "<emitter texture='textures/white.bmp' count='" + count +
           "'><color><start r='1' g='2' b='3' a='" + alpha + "'/><mid/><end/></color></emitter>";
}

// One object for the screen, the extra file it may refer to, the console line due and the state
// read afterwards. An empty extraFile means that the screen file is the only one written, and an
// empty line that nothing may be reported.
struct IntegerCase
{
    const char* name;
    std::string object;    // the screen's one object
    std::string extraFile; // a clip or an emitter file it names, when not empty
    std::string extraText;
    std::string line; // the console line, empty when none is due
    std::function<std::string(CBaseWidget*)> read;
    std::string value;
};

// Must stay above kCases: strings at namespace scope are built in the order of their definitions,
// and the table below joins this one into its lines.
const std::string kInScreen = std::string(" - ") + kScreen;

// The values aim at different ways to go wrong. 4294967299 is 2^32 + 3 and would pass for 3 if cut
// to 32 bits; the 23-digit count does not fit 64 bits either. Numbers may be hexadecimal, so 0x10
// starts at frame 16, and a report quotes the text as written, as with -0x7FFFFFFF. In a frame map
// just the bad number is left out: 1,99999999999,2 gives frames 1 and 2. A refused start frame
// falls back to 0 and the frame count stays in force.
const IntegerCase kCases[] = {
    {"StartFrameAtTheTopOfAnInt", Sprite("frames_count='3' start_frame='2147483647'"), "", "",
     "ERROR: Sprite start frame 2147483647 is out of range 0 to 1000000" + kInScreen, Frames,
     "frames 0 1 2"},
    {"NegativeStartFrame", Sprite("frames_count='2' start_frame='-1'"), "", "",
     "ERROR: Sprite start frame -1 is out of range 0 to 1000000" + kInScreen, Frames, "frames 0 1"},
    {"StartFrameBeyondAnInt", Sprite("frames_count='1' start_frame='99999999999'"), "", "",
     "ERROR: Sprite start frame 99999999999 is out of range 0 to 1000000" + kInScreen, Frames, "frames 0"},
    {"StartFrameInRange", Sprite("frames_count='2' start_frame='0x10'"), "", "", "", Frames, "frames 16 17"},
    {"FrameCountThatWrapsToThree", Sprite("frames_count='4294967299'"), "", "",
     "ERROR: Sprite frame count 4294967299 is out of range 0 to 100000" + kInScreen, Frames, "frames"},
    {"FrameCountBeyondALongLong", Sprite("frames_count='99999999999999999999999'"), "", "",
     "ERROR: Sprite frame count 99999999999999999999999 is out of range 0 to 100000" + kInScreen, Frames,
     "frames"},
    {"NegativeFrameCount", Sprite("frames_count='-3'"), "", "",
     "ERROR: Sprite frame count -3 is out of range 0 to 100000" + kInScreen, Frames, "frames"},
    {"FrameMapNumberBeyondAnInt", Sprite("frames_map='1,99999999999,2'"), "", "",
     "ERROR: Sprite frame number 99999999999 is out of range 0 to 1000000" + kInScreen, Frames,
     "frames 1 2"},
    {"NegativeFrameMapNumber", Sprite("frames_map='-4,3'"), "", "",
     "ERROR: Sprite frame number -4 is out of range 0 to 1000000" + kInScreen, Frames, "frames 3"},
    {"TagBeyondAnInt", "<object type='container' tag='2147483648'/>", "", "",
     "ERROR: Object tag 2147483648 is out of range -2147483648 to 2147483647" + kInScreen, Tag, "tag -1"},
    {"TagBelowAnInt", "<object type='container' tag='-2147483649'/>", "", "",
     "ERROR: Object tag -2147483649 is out of range -2147483648 to 2147483647" + kInScreen, Tag, "tag -1"},
    {"TagAtTheBottomOfAnInt", "<object type='container' tag='-2147483648'/>", "", "", "", Tag, "tag -2147483648"},
    {"LayerAtTheTopOfAnInt", "<object type='container' layer='2147483647'/>", "", "",
     "ERROR: Object layer 2147483647 is out of range -1000000 to 1000000" + kInScreen, Layer, "layer 0"},
    {"LayerFarBelow", "<object type='container' layer='-0x7FFFFFFF'/>", "", "",
     "ERROR: Object layer -0x7FFFFFFF is out of range -1000000 to 1000000" + kInScreen, Layer, "layer 0"},
    {"LayerInRange", "<object type='container' layer='-3'/>", "", "", "", Layer, "layer -3"},
    {"NegativeMaxSymbols", "<object type='input_text' max_symbols='-1'/>", "", "",
     "ERROR: Input text max_symbols -1 is out of range 0 to 1000" + kInScreen, MaxSymbols, "max 10"},
    {"HugeMaxSymbols", "<object type='input_text' max_symbols='0x7FFFFFFF'/>", "", "",
     "ERROR: Input text max_symbols 0x7FFFFFFF is out of range 0 to 1000" + kInScreen, MaxSymbols, "max 10"},
    {"MaxSymbolsInRange", "<object type='input_text' max_symbols='32'/>", "", "", "", MaxSymbols, "max 32"},
    {"ClipPartOrderAtTheTopOfAnInt", std::string("<object type='clip' path='") + kClip + "'/>", kClip,
     Clip("2147483647"),
     std::string("ERROR: Clip part order 2147483647 is out of range -1000000 to 1000000 - ") + kClip, PartLayer,
     "layer 0"},
    {"ClipPartOrderInRange", std::string("<object type='clip' path='") + kClip + "'/>", kClip, Clip("2"), "",
     PartLayer, "layer 2"},
    {"ParticleCountBeyondAnInt", std::string("<object type='particle' path='") + kEffect + "'/>", kEffect,
     Emitter("99999999999", "255"),
     std::string("ERROR: Particle count 99999999999 is out of range 0 to 100000 - ") + kEffect, Pool, "pool 0"},
    {"ParticleCountInRange", std::string("<object type='particle' path='") + kEffect + "'/>", kEffect,
     Emitter("5", "255"), "", Pool, "pool 5"},
    {"ParticleColourAboveAByte", std::string("<object type='particle' path='") + kEffect + "'/>", kEffect,
     Emitter("5", "256"), std::string("ERROR: Particle colour start a 256 is out of range 0 to 255 - ") + kEffect,
     StartAlpha, "alpha 0"},
    {"NegativeParticleColour", std::string("<object type='particle' path='") + kEffect + "'/>", kEffect,
     Emitter("5", "-1"), std::string("ERROR: Particle colour start a -1 is out of range 0 to 255 - ") + kEffect,
     StartAlpha, "alpha 0"},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of IntegerCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const IntegerCase& test, std::ostream* out) { *out << test.name; }

class IntegerAttribute : public qeltest::EffectsTest, public testing::WithParamInterface<IntegerCase>
{
  protected:
    // Runs before the test body, so the files a case writes are not overwritten by the fixtures.
    IntegerAttribute() { CopyFixtures(); }
};

TEST_P(IntegerAttribute, OutOfItsRangeIsReportedOnceAndTheDefaultKept)
{
    const IntegerCase& test = GetParam();
    // The clip directory is made here; those for screens and effects must already exist once the
    // fixtures are copied, as a stream does not create directories.
    std::filesystem::create_directories("xml/clips");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the screen loads it.
    std::ofstream(kScreen) << "<screen>" << test.object << "</screen>";
    if (!test.extraFile.empty())
        std::ofstream(test.extraFile) << test.extraText;
    CBaseWidget* screen = Keep(CBaseWidget::Create());
    std::vector<std::string> lines;
    {
        qeltest::ConsoleCapture console;
        screen->LoadFromXML(kScreen);
        // Further frames would bring out a report repeated on update; one line in all is allowed.
        for (int frame = 0; frame < 3; ++frame)
            screen->Update(0.2f);
        // Other console output is passed over, so a case judges range reports alone.
        for (const std::string& line : console.Lines())
            if (line.find("out of range") != std::string::npos)
                lines.push_back(line);
    }
    // Compares the whole list: a missing, a second or a differently worded line fails, and so does
    // any report for a value in range.
    EXPECT_EQ(lines, test.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.line});
    // A bad attribute must not cost the screen its object. This also has to hold before front() is
    // called below.
    ASSERT_EQ(screen->GetChildren().size(), 1u);
    EXPECT_EQ(test.read(screen->GetChildren().front()), test.value);
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerAttribute, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// A fixture of its own, because GoogleTest does not let TEST_F use the parameterised one above.
class SetterRange : public qeltest::EffectsTest
{
  protected:
    SetterRange() { CopyFixtures(); }
};

// Code and scripts meet the ranges the files meet; outside a screen file the line names the widget.
TEST_F(SetterRange, TheSpriteAndTheEmitterSettersNameTheWidgetOutsideAScreenFile)
{
    std::vector<std::string> lines;
    CSpriteAnimationWidget* named = Keep(CSpriteAnimationWidget::Create());
    CSpriteAnimationWidget* scripted = nullptr;
    CEmmiterWidget* emitter = nullptr;
    {
        qeltest::ConsoleCapture console;
        // Set before the frames, since the report quotes the name the widget has at that moment.
        named->SetName("spark");
        // Two billion fits an int, so it is the range that refuses it and not the conversion of a
        // text.
        named->SetupFrames(0.1f, "sprites/spark.bmp", 2000000000, AnimationType_ForwardLoop, 0);
        scripted =
            Keep(CSpriteAnimationWidget::ScriptCreate("sprites/spark.bmp", 2, 0.1f, AnimationType_ForwardLoop, -1));
        emitter = Keep(CEmmiterWidget::ScriptCreate(-1, "textures/white.bmp"));
        for (const std::string& line : console.Lines())
            if (line.find("out of range") != std::string::npos)
                lines.push_back(line);
    }
    // In the order of the calls, one line each. With no file being loaded, the end of the line
    // names the widget or says that it has no name.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ERROR: Sprite frame count 2000000000 is out of range 0 to 100000 - widget \"spark\"",
                         "ERROR: Sprite start frame -1 is out of range 0 to 1000000 - a widget without a name",
                         "ERROR: Particle count -1 is out of range 0 to 100000 - a widget without a name"}));
    EXPECT_TRUE(named->GetFrames().empty());
    // The refused start frame -1 became 0 while the count of 2 was kept; the bad count above left
    // no frames at all.
    EXPECT_EQ(scripted->GetFrames(), (std::vector<int>{0, 1}));
    EXPECT_EQ(emitter->GetPoolSize(), 0);
}
} // namespace
