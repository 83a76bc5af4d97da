/*
 * Drives a text input widget with simulated clicks and keys and checks its text, caret, return
 * codes and callbacks. MakeField builds a field, connects two recorders and clicks it into focus,
 * which the field needs before it takes a key; later clicks, keys or direct setter calls act on
 * it. A key code and the character it typed travel separately, so a test can send one without the
 * other. The change and refusal callbacks append to two lists on the fixture, in order of arrival,
 * and some tests compare those lists at the end. Blink tests advance time by calling Update with
 * chosen steps instead of waiting.
 */
#include "ui/controls/ControlsFixture.h"

#include "CInputTextWidget.h"
#include "CTextWidget.h"
#include "support/ConsoleCapture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using namespace controlstest;

// Tests pair this one code with whatever character they type, so the text inserted comes from the
// character and not from the code.
constexpr int kKeyA = 65;
constexpr int kKeyShift = 16;
constexpr int kKeyEscape = 27;
constexpr int kKeyOem = 189;

class InputTextTest : public ControlsTest
{
  protected:
    // A focused 200 x 30 field centred on the screen, in the test font.
    CInputTextWidget* MakeField(CBaseWidget* root)
    {
        // Size comes before the click, because the click at (0, 0) must land inside the box: a
        // centred 200 x 30 field covers x -100 to 100 and y -15 to 15.
        CInputTextWidget* field = CInputTextWidget::Create();
        field->SetSizeF(200, 30, 0);
        field->SetFont(LoadTestFont());
        root->AddChild(field);
        // Both callbacks capture the fixture, so the field must not raise events after the fixture
        // is gone. The check on the type also makes a test fail if a refusal ever arrives through
        // the change callback.
        field->SetEventCallback([this](CInputTextWidget_EventType type, void* sender) {
            EXPECT_EQ(type, CInputTextWidget_EventType_TextChanged);
            // The sender arrives as void*, and this cast is valid because it names the field's own
            // class. The text read here is the one after the edit.
            changes.push_back(static_cast<CInputTextWidget*>(sender)->GetText());
        });
        field->SetRefusalCallback(
            [this](CInputTextWidget_EventType why, wchar_t character) { refusals.push_back({why, character}); });
        // The focus has to be given here, after the callbacks are set. Without it the keys sent by
        // a test would come back as ReturnCodes_None and leave the text empty.
        Click(root, 0, 0);
        EXPECT_TRUE(field->IsFocused());
        return field;
    }
    ReturnCodes Type(CBaseWidget* root, wchar_t character) { return Key(root, kKeyA, character); }
    bool TypedCharCleared()
    {
        // Accepts both forms of "no character": an empty string, or one whose first character is
        // zero. The empty test comes first so that the first element is not read from an empty
        // string.
        const std::wstring& typed = application.GetInputManager().GetTypedChar();
        return typed.empty() || typed[0] == 0;
    }

    // One refusal with its reason. The defaulted comparison lets a whole vector of these be
    // compared with an expected list, which checks order and count as well as content.
    struct Refusal
    {
        CInputTextWidget_EventType why;
        wchar_t character;
        bool operator==(const Refusal&) const = default;
    };

    // Holds the full text after each change event, so its size is the number of edits reported and
    // back() is the latest state.
    std::vector<std::wstring> changes;
    std::vector<Refusal> refusals;
};

TEST_F(InputTextTest, TheDefaultSetTakesDigitsLatinRussianAndUkrainianLetters)
{
    CBaseWidget* root = MakeRoot();
    struct Case
    {
        wchar_t character;
        bool accepted;
    };
    // The accepted Cyrillic letters include U+0407 and U+0454, which are Ukrainian. U+0451 and
    // U+0401 are Russian letters too, but they lie outside the run U+0410 to U+044F, and the
    // default set refuses them.
    const Case cases[] = {{L'7', true},      {L'q', true},      {L'Z', true},       {L'\u0439', true},
                          {L'\u042F', true}, {L'\u0407', true}, {L'\u0454', true},  {L'\u0451', false},
                          {L'\u0401', false}, {L'_', false},    {L'\u00E9', false}, {L'-', false}};
    for (const Case& c : cases)
    {
        // A new field for each case starts with no text and the caret at 0, so the expected text
        // is a single character or nothing.
        CInputTextWidget* field = MakeField(root);
        const ReturnCodes result = Type(root, c.character);
        // The character is printed as a number, so a failing non-Latin case can be identified on a
        // console that cannot show the letter.
        EXPECT_EQ(result, c.accepted ? ReturnCodes_Handled : ReturnCodes_None) << int(c.character);
        EXPECT_EQ(field->GetText(), c.accepted ? std::wstring(1, c.character) : L"") << int(c.character);
        EXPECT_EQ(field->GetCaretIndex(), c.accepted ? 1 : 0) << int(c.character);
        // The field leaves the root before the next one is made, so the next click at (0, 0) meets
        // a single field.
        root->RemoveChild(field);
        field->Destroy();
    }
    CInputTextWidget* field = MakeField(root);
    EXPECT_EQ(Key(root, 32, L' '), ReturnCodes_Handled) << "the space key is taken";
    EXPECT_EQ(field->GetText(), L"") << "but never inserts a blank";
}

TEST_F(InputTextTest, AMaskIsTheAllowedSetItselfOrALocalisedText)
{
    // This table is loaded before the screen because the second field's mask, '#name_chars', is
    // looked up in it and becomes "xyz". The first field's mask has no '#' and is taken as the set
    // itself.
    WriteText("strings.xml", "<texts version=\"QEV\"><languages><language name=\"en\"/></languages><strings>"
                             "<s key=\"name_chars\" en=\"xyz\"/></strings></texts>");
    application.GetLocalization().Load("strings.xml");
    LoadTestFont();
    // The two escaped bytes are the UTF-8 form of U+0436, so the four bytes of this mask must come
    // back as three characters. The first field sets a limit of 3 and the second leaves it out, to
    // show the default of 10.
    WriteText("screen.xml", "<screen><object type='input_text' name='literal' font='test' mask='ab\xD0\xB6' "
                            "max_symbols='3'/><object type='input_text' name='keyed' font='test' mask='#name_chars' width='200' height='30' y='50'/>"
                            "</screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    auto* literal = dynamic_cast<CInputTextWidget*>(root->GetChildByName("literal", false));
    auto* keyed = dynamic_cast<CInputTextWidget*>(root->GetChildByName("keyed", false));
    ASSERT_NE(literal, nullptr);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(literal->GetAllowedChars(), L"ab\u0436");
    EXPECT_EQ(literal->GetMaxSymbols(), 3);
    EXPECT_EQ(keyed->GetAllowedChars(), L"xyz");
    EXPECT_EQ(keyed->GetMaxSymbols(), 10);
    ASSERT_NE(literal->GetInnerText(), nullptr);
    EXPECT_NE(literal->GetInnerText()->GetFont(), nullptr);

    // The keyed field is 30 high and placed at y 50, so this click hits it. Typing then proves
    // that the looked-up set is enforced: 'a' is not in "xyz", 'y' is.
    Click(root, 0, 50);
    ASSERT_TRUE(keyed->IsFocused());
    EXPECT_EQ(Type(root, L'a'), ReturnCodes_None);
    EXPECT_EQ(Type(root, L'y'), ReturnCodes_Handled);
    EXPECT_EQ(keyed->GetText(), L"y");
}

TEST_F(InputTextTest, TheLengthLimitRefusesAndPassesTheKeyOn)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    // Ten letters fill the default limit exactly, and each must be accepted for the next check to
    // be about the eleventh.
    for (wchar_t c : std::wstring(L"abcdefghij"))
        ASSERT_EQ(Type(root, c), ReturnCodes_Handled);
    EXPECT_EQ(field->GetText(), L"abcdefghij");
    EXPECT_EQ(Type(root, L'k'), ReturnCodes_None);
    EXPECT_EQ(field->GetText(), L"abcdefghij");
    // The refused 'k' adds no entry: ten accepted letters, ten change events.
    EXPECT_EQ(changes.size(), 10u);
    EXPECT_EQ(Key(root, 8), ReturnCodes_Handled) << "editing keys still work at the limit";
    EXPECT_EQ(field->GetText(), L"abcdefghi");
    // The limit drops to two while nine characters are held, so the field is already over it and
    // the next character is refused.
    field->SetMaxSymbols(2);
    EXPECT_EQ(Type(root, L'z'), ReturnCodes_None);
}

// The count's range lives in the setter, which code and the screen reader both call.
TEST_F(InputTextTest, AMaxSymbolsCountOutOfRangeIsRefusedWithALine)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    // The rows build on each other. The second sets 1000, and the three refused rows expect that
    // value to be kept; moving them would change what they expect. A null line means that nothing
    // may be printed.
    const struct
    {
        int count;
        int kept;
        const char* line;
    } cases[] = {
        {0, 0, nullptr},
        {1000, 1000, nullptr},
        {-1, 1000, "ERROR: Input text max_symbols -1 is out of range 0 to 1000 - a widget without a name"},
        {1001, 1000, "ERROR: Input text max_symbols 1001 is out of range 0 to 1000 - a widget without a name"},
        {2147483647, 1000,
         "ERROR: Input text max_symbols 2147483647 is out of range 0 to 1000 - a widget without a name"},
    };
    for (const auto& c : cases)
    {
        // A capture per row starts empty, so the lines compared below come from this one call. The
        // comparison is exact: a second message would fail it too.
        qeltest::ConsoleCapture console;
        field->SetMaxSymbols(c.count);
        EXPECT_EQ(field->GetMaxSymbols(), c.kept) << c.count;
        EXPECT_EQ(console.Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.count;
    }
}

TEST_F(InputTextTest, EachRefusedCharacterIsToldWithItsReasonAndItsKeyPassesOn)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    field->SetAllowedChars(L"ab ");
    field->SetMaxSymbols(4);
    // Room is a width here: the text may not hold more than two "b".
    field->SetFitCheck([](const std::wstring& text) { return std::count(text.begin(), text.end(), L'b') <= 2; });
    // The fit check is given the text as it would become. With "b b" in the field, a third 'b'
    // makes "b bb", which holds three and is refused as full. Then 'a' gives "b ba", four
    // characters, and the next 'a' is refused by the length limit with the same reason. The final
    // '<' comes while the field is full yet is reported as CharRefused, so the allowed set is
    // judged before the room.
    const struct
    {
        int key;
        wchar_t typed;
        ReturnCodes result;
    } keys[] = {{kKeyA, L'x', ReturnCodes_None},    {kKeyA, L'b', ReturnCodes_Handled}, {32, L' ', ReturnCodes_Handled},
                {kKeyShift, 0, ReturnCodes_None},   {kKeyA, L'b', ReturnCodes_Handled}, {kKeyA, L'b', ReturnCodes_None},
                {kKeyA, L'a', ReturnCodes_Handled}, {kKeyA, L'a', ReturnCodes_None},    {kKeyA, L'<', ReturnCodes_None}};
    for (const auto& key : keys)
        EXPECT_EQ(Key(root, key.key, key.typed), key.result) << int(key.typed);
    EXPECT_EQ(field->GetText(), L"b ba") << "a blank goes in where the allowed set holds one";
    // Four refusals for nine keys: Shift typed no character, so it returns ReturnCodes_None
    // without being reported as one.
    EXPECT_EQ(refusals, (std::vector<Refusal>{{CInputTextWidget_EventType_CharRefused, L'x'},
                                              {CInputTextWidget_EventType_TextFull, L'b'},
                                              {CInputTextWidget_EventType_TextFull, L'a'},
                                              {CInputTextWidget_EventType_CharRefused, L'<'}}));
}

TEST_F(InputTextTest, BackspaceDeleteAndArrowsAtAndAwayFromTheEnds)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    for (wchar_t c : std::wstring(L"abc"))
        Type(root, c);
    // Text and caret are the state expected after the key; typed is the character that comes with
    // it. Backspace and Escape carry control characters, which must not end up in the text.
    struct Step
    {
        int key;
        const wchar_t* text;
        int caret;
        wchar_t typed;
    };
    // From "abc" with the caret at 3, two lefts bring it to 1 and backspace removes the 'a' before
    // it, giving "bc" with the caret at 0. Delete then removes the 'b' after the caret, and right
    // moves past the remaining 'c'. At either end a key changes nothing but is still handled.
    const Step steps[] = {
        {46, L"abc", 3, 0},            // delete at the end
        {37, L"abc", 2, 0}, {37, L"abc", 1, 0}, {8, L"bc", 0, L'\b'},
        {8, L"bc", 0, L'\b'},           // backspace at 0
        {37, L"bc", 0, 0},             // left at 0
        {46, L"c", 0, 0},  {39, L"c", 1, 0},
        {39, L"c", 1, 0},              // right at the end
        {kKeyEscape, L"c", 1, L'\x1b'},
    };
    for (const Step& step : steps)
    {
        // A character left from an earlier key, which the edit clears.
        application.GetInputManager().SetTypedChar(L'q');
        // Another key also reads as held during the step, so the editing key has to do its work
        // regardless of it.
        application.GetInputManager().SetKeyDown(kKeyA, true);
        const ReturnCodes result = Key(root, step.key, step.typed);
        EXPECT_EQ(field->GetText(), step.text) << step.key;
        EXPECT_EQ(field->GetCaretIndex(), step.caret) << step.key;
        // Escape leaves the text and caret alone, and the checks below hold for handled keys, so
        // this row skips them.
        if (step.key == kKeyEscape)
        {
            EXPECT_EQ(result, ReturnCodes_None) << "a key the field does not handle goes on to the window";
            continue;
        }
        EXPECT_EQ(result, ReturnCodes_Handled) << step.key;
        EXPECT_TRUE(TypedCharCleared()) << step.key;
        EXPECT_TRUE(field->IsCaretShown()) << step.key;
    }
}

TEST_F(InputTextTest, OnlyACharacterThisKeyTypedIsInserted)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    // A refused character stays in the input state after its key.
    EXPECT_EQ(Type(root, L'_'), ReturnCodes_None);
    // The '_' is still in the input state when Shift arrives; inserting whatever is stored there
    // would put it in the text or report it again.
    EXPECT_EQ(Key(root, kKeyShift), ReturnCodes_None) << "Shift types nothing";
    EXPECT_EQ(field->GetText(), L"");
    // A character typed while the field had no focus does not come in with a later key either.
    Click(root, 150, 140);
    // The click at (150, 140) is outside the box, which ends at x 100 and y 15.
    EXPECT_FALSE(field->IsFocused());
    Type(root, L'r');
    EXPECT_EQ(field->GetText(), L"");
    Click(root, 0, 0);
    // This key brings no character of its own, so the 'r' typed without focus must not appear. The
    // same 'r' is accepted below once its own key brings it.
    EXPECT_EQ(Key(root, kKeyOem), ReturnCodes_None);
    EXPECT_EQ(field->GetText(), L"");
    EXPECT_EQ(Type(root, L'r'), ReturnCodes_Handled);
    EXPECT_EQ(field->GetText(), L"r");
}

TEST_F(InputTextTest, SettingAShorterTextKeepsTheCaretInsideIt)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    field->SetText(L"abcdef");
    // Right stops at the end of the text, so six presses reach index 6 of "abcdef" wherever the
    // caret stood after SetText.
    for (int i = 0; i < 6; ++i)
        Key(root, 39);
    ASSERT_EQ(field->GetCaretIndex(), 6);
    // Index 6 lies beyond the new text and has to come down to 2. The backspace and the 'z' that
    // follow show that edits then work at that place: "ab", "a", "az".
    field->SetText(L"ab");
    EXPECT_EQ(field->GetCaretIndex(), 2);
    EXPECT_EQ(Key(root, 8), ReturnCodes_Handled);
    EXPECT_EQ(field->GetText(), L"a");
    EXPECT_EQ(Type(root, L'z'), ReturnCodes_Handled);
    EXPECT_EQ(field->GetText(), L"az");
    EXPECT_EQ(changes.back(), L"az");
}

TEST_F(InputTextTest, TheCaretBlinksEverySevenTenthsOfASecondOnlyWhileFocused)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    EXPECT_TRUE(field->IsCaretShown()) << "a click shows the caret";
    Type(root, L'a');
    struct Tick
    {
        float dt;
        bool shown;
    };
    // 0.7 s shown, 0.7 s hidden, from the last edit on.
    const Tick ticks[] = {{0.3f, true}, {0.35f, true}, {0.1f, false}, {0.5f, false}, {0.25f, true}, {0.6f, true},
                          {0.15f, false}};
    // Follows the field's own countdown, so the test can tell how soon the next pass should be
    // wanted.
    float untilBlink = 0.7f;
    for (const Tick& tick : ticks)
    {
        application.Update(); // a time step forgets the passes asked for in the one before
        field->Update(tick.dt);
        EXPECT_EQ(field->IsCaretShown(), tick.shown);
        untilBlink -= tick.dt;
        // A new period starts in full: the overshoot is dropped and not taken off the next one. A
        // step of 0.1 with 0.05 left gives 0.7 and not 0.65.
        if (untilBlink <= 0.0f)
            untilBlink = 0.7f;
        // On a still screen the loop sleeps until the next blink (a quarter second at most, as always).
        EXPECT_NEAR(application.GetPassWantedWithin(),
                    std::min(double(untilBlink), QEL::CGameApplication::kLongestStillWaitSeconds), 1e-5)
            << "after " << tick.dt;
    }
    // The last step left the caret hidden, so showing it here is the work of the edit.
    Type(root, L'b');
    EXPECT_TRUE(field->IsCaretShown()) << "an edit shows it";
    EXPECT_FLOAT_EQ(field->GetBlinkTimer(), 0.7f) << "and restarts the period";

    Click(root, 150, 140);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->IsCaretShown());
    // Clears the pass asked for while the field had the focus; otherwise the wait checked below
    // could still be that of the old blink.
    application.Update();
    for (int i = 0; i < 10; ++i)
        field->Update(0.5f);
    EXPECT_FALSE(field->IsCaretShown()) << "no blinking without the focus";
    EXPECT_EQ(application.GetPassWantedWithin(), QEL::CGameApplication::kLongestStillWaitSeconds) << "nor passes asked";
    EXPECT_EQ(Type(root, L'c'), ReturnCodes_None) << "nor typing";
}

TEST_F(InputTextTest, FocusComesWithAClickInsideAndGoesWithAReleaseOutside)
{
    CBaseWidget* root = MakeRoot();
    // Built by hand because MakeField already clicks, and the return code of that first click is
    // what is tested here.
    CInputTextWidget* field = CInputTextWidget::Create();
    field->SetSizeF(200, 30, 0);
    field->SetFont(LoadTestFont());
    root->AddChild(field);
    EXPECT_EQ(Click(root, 0, 0), ReturnCodes_None) << "the click that gives the focus goes on";
    EXPECT_TRUE(field->IsFocused());
    // With the focus held, the same click is now taken by the field. A click outside is passed on
    // again, and the focus goes with it.
    EXPECT_EQ(Click(root, 0, 0), ReturnCodes_Handled);
    EXPECT_EQ(Click(root, 0, 100), ReturnCodes_None);
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputTextTest, AnEmptyFieldMeasuresABlankAndTheCaretFollowsTheText)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = MakeField(root);
    EXPECT_EQ(field->GetText(), L"");
    // The inner text holds a blank while the field reports an empty string, and the caret stands
    // as if no text came before it: 0 + 2 = 2.
    EXPECT_EQ(field->GetInnerText()->GetText(), L" ");
    // "|" advances 4: the caret sits half its width after the text before it.
    EXPECT_FLOAT_EQ(field->GetCaret()->GetSize().x, 4.0f);
    EXPECT_FLOAT_EQ(field->GetCaret()->GetPosition().x, 2.0f);
    Type(root, L'a');
    Type(root, L'b');
    // Each letter of the test font advances 10, so after "ab" the caret is at 20 + 2, and one step
    // left puts it at 10 + 2.
    EXPECT_FLOAT_EQ(field->GetCaret()->GetPosition().x, 22.0f);
    Key(root, 37);
    EXPECT_FLOAT_EQ(field->GetCaret()->GetPosition().x, 12.0f);
    // The caret is a child of the inner text, so its position is relative to that text and moves
    // with it.
    EXPECT_EQ(field->GetCaret()->GetParent(), field->GetInnerText());
    EXPECT_EQ(field->GetCaret()->GetAnchor(), HS_ML);

    field->SetHotSpot(HS_ML, QEL::Vector());
    EXPECT_EQ(field->GetInnerText()->GetHotSpot(), HS_ML);
    EXPECT_EQ(field->GetInnerText()->GetAnchor(), HS_ML);
    field->SetColor(QEL::Color(0xFF112233u), true);
    // The top byte is masked out, so the check covers the colour alone and not its alpha.
    EXPECT_EQ(field->GetCaret()->GetColor().GetPackedColor() & 0x00FFFFFFu, 0x112233u);
}
} // namespace

namespace
{
TEST_F(InputTextTest, AWindowCanGiveAndTakeTheFocusAndPlaceTheCaretWithoutAClick)
{
    CBaseWidget* root = MakeRoot();
    CInputTextWidget* field = CInputTextWidget::Create();
    field->SetSizeF(200, 30, 0);
    field->SetFont(LoadTestFont());
    root->AddChild(field);
    field->SetFocused(true);
    // "ac" is typed first and the caret is then set to 1, so 'b' lands between the two letters. At
    // the end of the text it would have given "acb".
    EXPECT_EQ(Type(root, L'a'), ReturnCodes_Handled);
    EXPECT_EQ(Type(root, L'c'), ReturnCodes_Handled);
    field->SetCaretIndex(1);
    Type(root, L'b');
    EXPECT_EQ(field->GetText(), L"abc");
    field->SetCaretIndex(99);
    EXPECT_EQ(field->GetCaretIndex(), 3) << "the caret stays within the text";
    // A negative index is held at 0, as 99 was held at the length of "abc", so a caller may pass
    // either without checking.
    field->SetCaretIndex(-1);
    EXPECT_EQ(field->GetCaretIndex(), 0);
    field->SetFocused(false);
    EXPECT_FALSE(field->IsCaretShown());
    EXPECT_EQ(Type(root, L'd'), ReturnCodes_None);
    EXPECT_EQ(field->GetText(), L"abc");
}
} // namespace
