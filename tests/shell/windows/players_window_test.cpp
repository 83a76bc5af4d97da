// The player list and the add-player window over a plain scene of the headless program, driven by the pointer
// and the keyboard: the first run, adding up to seven profiles, names refused and accepted, choosing, renaming
// and deleting, with the profile files read back from the save folder after each step.
#include "SaveFolder.h"

#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CBasePlayer.h"
#include "CInputTextWidget.h"
#include "CFontManager.h"
#include "CLocalization.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CScenesManager.h"
#include "CTextWidget.h"
#include "shell/windows/CAddPlayerWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/PlayerNames.h"

#include <cwctype>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CTextWidget;

// The show and hide animations last 0.2 s; their end hook runs on the frame after.
constexpr double kPastTheAnimation = 0.25;
constexpr int kBackspace = 8;
// The blank has a key code of its own in Type, while other characters outside ASCII letters and
// digits go under 'A'.
constexpr int kSpace = 32;

// Holds the steps that the tests below share. They work on the shared list, add-player and confirm
// windows, and most of them let the animation finish, so that a test can look at the result
// straight away.
class PlayersWindow : public qeltest::ShellScreenTest
{
  protected:
    QEL::CPlayersManager& players() { return application.GetPlayersManager(); }

    // The list joins the scene before it is shown. If no profile exists by then, the add-player
    // window is open over it when this returns, so tests that want the list alone create a profile
    // first.
    CPlayersWindow* ShowList()
    {
        CPlayersWindow* list = CPlayersWindow::GetInstance();
        Scene()->AddChild(list);
        list->Show();
        RunFor(kPastTheAnimation);
        return list;
    }
    static CBaseWidget* ListPart(int tag) { return CPlayersWindow::GetInstance()->GetChildByTag(tag, true); }
    static CBaseWidget* AddPart(int tag) { return CAddPlayerWindow::GetInstance()->GetChildByTag(tag, true); }
    // Judges by the image the button draws, which is what the player sees. A widget that is not a
    // button, or a null one, gives false.
    static bool LooksDisabled(CBaseWidget* widget)
    {
        auto* button = dynamic_cast<CButtonWidget*>(widget);
        return button && button->GetCurrentImage() == button->GetDisabledImage();
    }
    // Each character as the keyboard types it: the key's press carries the character.
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
        {
            // The test for c < 128 comes first, so the outcome for other letters does not depend
            // on the locale. L'b' goes out as key 'B' with 'b'; L'Щ', '-' and '^' go out as key
            // 'A' with their own character, and it is the character that the field takes.
            const bool plain = c < 128 && std::iswalnum(wint_t(c));
            Key(c == L' ' ? kSpace : plain ? int(std::towupper(wint_t(c))) : 'A', c);
        }
    }
    // Needs the add-player window open with the field focused and the caret at the end. If a
    // backspace removed nothing, the text would not get shorter and the loop would not end.
    void ClearField()
    {
        auto* field = CAddPlayerWindow::GetInstance()->GetInput();
        while (!field->GetText().empty())
            Key(kBackspace);
    }
    void ClickAndSettle(CBaseWidget* widget)
    {
        ClickWidget(widget);
        RunFor(kPastTheAnimation);
    }
    // Types the name into the open add-player window and presses OK.
    void EnterName(const std::wstring& name)
    {
        Type(name);
        ClickAndSettle(AddPart(CAddPlayerWindow::kOkButton));
    }
    // Needs the list on top and a free slot: with all slots taken the add button opens nothing and
    // the name would have no field to go to.
    void AddThroughTheList(const std::wstring& name)
    {
        ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
        EnterName(name);
    }
    // Reads the text the row shows and not the profile's name, so it also covers the row being
    // refreshed after a change.
    static std::wstring RowName(int slot)
    {
        CBaseWidget* row = CPlayersWindow::GetInstance()->GetRow(slot);
        return static_cast<CTextWidget*>(row->GetChildByTag(CPlayersWindow::kRowNameText, false))->GetText();
    }
    // The title is compared with the localized text of the key, so the check holds in whichever
    // language is in use. Both conditions are needed, as the one dialog is shared and may still
    // carry the title of an earlier question.
    static bool DialogShows(const std::string& titleKey)
    {
        CConfirmWindow* dialog = CConfirmWindow::GetInstance();
        auto* title = static_cast<CTextWidget*>(dialog->GetChildByTag(CConfirmWindow::kTitleText, true));
        return dialog->IsShown() && title->GetText() == g_GameApplication->GetLocalization().GetText(titleKey);
    }
    // Takes the tag of a button of the confirm window; the dialog must be open with that button on
    // it.
    void AnswerDialog(int button)
    {
        ClickAndSettle(CConfirmWindow::GetInstance()->GetChildByTag(button, true));
    }
};

TEST_F(PlayersWindow, AFirstRunOpensTheAddWindowOverAListThatCannotCloseUntilAProfileExists)
{
    // The rest of the test depends on starting with no profile at all.
    ASSERT_EQ(players().GetCreatedCount(), 0);
    CPlayersWindow* list = ShowList();
    CAddPlayerWindow* add = CAddPlayerWindow::GetInstance();
    EXPECT_TRUE(add->IsShown());
    // The window hangs on the scene beside the list, not inside it.
    EXPECT_EQ(add->GetParent(), Scene());
    EXPECT_FALSE(add->IsEditMode());
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kCloseButton)));
    // Rename and delete have no profile to act on.
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kRenameButton)));
    // These buttons are checked before anything is clicked, so the state comes from showing the
    // list alone.
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kDeleteButton)));
    // With the focus already there, the player can type a name without clicking the field.
    EXPECT_TRUE(add->GetInput()->IsFocused());

    // Cancel leaves the list up, still shut.
    ClickAndSettle(AddPart(CAddPlayerWindow::kCancelButton));
    // The two ways to close the list, its button and Esc, are tried one after the other; with no
    // profile neither may work.
    ClickAndSettle(ListPart(CPlayersWindow::kCloseButton));
    Key(CPlayersWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_TRUE(list->IsShown());

    AddThroughTheList(L"Blue");
    EXPECT_FALSE(add->IsShown());
    // Closing also takes the window off the scene, which happens in the hook at the end of its
    // animation.
    EXPECT_EQ(add->GetParent(), nullptr);
    ASSERT_EQ(players().GetCreatedCount(), 1);
    EXPECT_EQ(players().GetCurrentIndex(), 0);
    // The file is read back as well, so a profile that exists in memory alone would fail here.
    EXPECT_EQ(qeltest::StoredName(application, 0), "Blue");
    EXPECT_EQ(qeltest::StoredCurrentPlayer(application), 0);
    EXPECT_TRUE(list->GetRow(0)->IsVisible());
    // Rows exist for the free slots too; they are hidden, not missing.
    EXPECT_FALSE(list->GetRow(1)->IsVisible());
    // The current profile is told from the others by the alpha of its row.
    EXPECT_EQ(list->GetRow(0)->GetColor().GetA(), CPlayersWindow::kCurrentRowAlpha);
    EXPECT_EQ(RowName(0), L"Blue");
    // The same button that was shut at the start opens up as soon as one profile exists.
    EXPECT_FALSE(LooksDisabled(ListPart(CPlayersWindow::kCloseButton)));

    ClickAndSettle(ListPart(CPlayersWindow::kCloseButton));
    EXPECT_FALSE(list->IsShown());
    EXPECT_EQ(list->GetParent(), nullptr);
}

TEST_F(PlayersWindow, EscapeClosesOnlyTheTopWindow)
{
    // With a profile in place the list opens alone and may be closed, so the second Esc has
    // something to do.
    MakeCurrentPlayer(L"Ann");
    CPlayersWindow* list = ShowList();
    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
    // A name is left half entered on purpose, to show that Esc drops it.
    Type(L"Bo");
    Key(CPlayersWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(CAddPlayerWindow::GetInstance()->IsShown());
    // One press closes one window. Had the list heard the same press, it would have closed
    // together with the window above it.
    EXPECT_TRUE(list->IsShown());
    EXPECT_EQ(players().GetCreatedCount(), 1) << "Esc added the name typed so far";
    Key(CPlayersWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(list->IsShown());
}

TEST_F(PlayersWindow, EnterAnswersTheNameWindowAndItsMessageAsTheirDefaultButtons)
{
    // One profile already exists, so the counts below start from 1 and an accepted name makes 2.
    MakeCurrentPlayer(L"Ann");
    CPlayersWindow* list = ShowList();
    CAddPlayerWindow* add = CAddPlayerWindow::GetInstance();
    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));

    // An empty field: Enter asks as OK does, and Enter on the message closes only the message.
    Key(CAddPlayerWindow::kEnterKey);
    RunFor(kPastTheAnimation);
    EXPECT_TRUE(DialogShows("dialog_empty_name_title"));
    // The message lies over the name window and must keep this press to itself. If it also reached
    // the name window, whose field is still empty, the message would come up again at once.
    Key(CAddPlayerWindow::kEnterKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(CConfirmWindow::GetInstance()->IsShown());
    EXPECT_TRUE(add->IsShown());
    // The count shows that the refused empty name did not create a profile.
    EXPECT_EQ(players().GetCreatedCount(), 1);

    Type(L"Bo");
    Key(CAddPlayerWindow::kEnterKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(add->IsShown());
    ASSERT_EQ(players().GetCreatedCount(), 2);
    // A newly added profile becomes the current one, which is why the rename below acts on "Bo".
    EXPECT_EQ(players().GetCurrentPlayer()->GetName(), L"Bo");

    ClickAndSettle(ListPart(CPlayersWindow::kRenameButton));
    // In rename mode the field starts with the old name; without this step the result would be
    // "BoCy".
    ClearField();
    Type(L"Cy");
    Key(CAddPlayerWindow::kEnterKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(add->IsShown());
    // Still two: the rename changed the profile in place and added none.
    EXPECT_EQ(players().GetCreatedCount(), 2);
    EXPECT_EQ(players().GetCurrentPlayer()->GetName(), L"Cy");
    EXPECT_TRUE(list->IsShown());
}

TEST_F(PlayersWindow, WithSevenProfilesAddIsDisabledAndAClickOnItOpensNothing)
{
    // The slots are filled directly, without the window, as P0, P1 and so on, so that only the
    // full state is under test.
    for (int i = 0; i < QEL::CPlayersManager::kSlotCount; ++i)
        MakeCurrentPlayer(L"P" + std::to_wstring(i));
    ShowList();
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kAddButton)));
    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
    EXPECT_FALSE(CAddPlayerWindow::GetInstance()->IsShown());
    // The count shows that the click added nothing, apart from the window staying shut.
    EXPECT_EQ(players().GetCreatedCount(), QEL::CPlayersManager::kSlotCount);
    for (int slot = 0; slot < QEL::CPlayersManager::kSlotCount; ++slot)
        EXPECT_TRUE(CPlayersWindow::GetInstance()->GetRow(slot)->IsVisible()) << slot;
}

// The bytes of all three profiles are compared before and after the click, while the current index
// must change both in memory and in the stored list.
TEST_F(PlayersWindow, ARowClickMakesItsProfileCurrentAndRewritesOnlyThePlayersList)
{
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cid"})
        MakeCurrentPlayer(name);
    CPlayersWindow* list = ShowList();
    // Read after the list is up, so that only what the click writes can make a difference.
    const std::string profiles[] = {qeltest::SaveFileBytes(application, "player_0.dat"),
                                    qeltest::SaveFileBytes(application, "player_1.dat"),
                                    qeltest::SaveFileBytes(application, "player_2.dat")};
    // The profile made last is the current one, so slot 2 has to give way to slot 0 and the click
    // has something to change.
    ASSERT_EQ(qeltest::StoredCurrentPlayer(application), 2);

    ClickAndSettle(list->GetRow(0));
    EXPECT_EQ(players().GetCurrentIndex(), 0);
    EXPECT_EQ(qeltest::StoredCurrentPlayer(application), 0);
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(qeltest::SaveFileBytes(application, "player_" + std::to_string(slot) + ".dat"), profiles[slot])
            << slot;
        // Exactly one row carries the current alpha: slot 0 after the click, while slot 2, which
        // had it before, must have gone back to the other value.
        const unsigned alpha = slot == 0 ? CPlayersWindow::kCurrentRowAlpha : CPlayersWindow::kOtherRowAlpha;
        EXPECT_EQ(list->GetRow(slot)->GetColor().GetA(), alpha) << slot;
        EXPECT_EQ(list->GetRow(slot)->GetOwnColor().GetA(), alpha) << slot;
    }
    // A hidden row of a free slot chooses nothing.
    ClickAndSettle(list->GetRow(5));
    // Only slots 0 to 2 are taken, so slot 5 has no profile and the earlier choice stands.
    EXPECT_EQ(players().GetCurrentIndex(), 0);
}

// One name typed in the add or rename window and what should come of it. For example, "bLUE" typed
// beside an existing "Blue" brings up the duplicate message, while "BLUE" typed to rename that
// same "Blue" is stored.
struct NameCase
{
    // Becomes part of the test's name, through CaseName.
    const char* name;
    // The name of the profile in slot 0; slot 1 is "Other" in each case.
    std::wstring existing;
    // True renames slot 0, false adds a third profile.
    bool rename;
    std::wstring typed;
    const char* dialogTitle; // null: the name is taken
    // The name expected in the profile, in its row and in its file. It is empty for refused names,
    // where the test returns before reading it.
    std::wstring stored;
};

// Takes the window steps from the fixture above and adds the case as a parameter.
class PlayerNames : public PlayersWindow, public testing::WithParamInterface<NameCase>
{
};

// A refused name must leave both windows up and the profiles unchanged; an accepted one must agree
// in four places: memory, row, file and current index.
TEST_P(PlayerNames, AreRefusedWithTheirMessageOrTakenAsTyped)
{
    const NameCase& name = GetParam();
    MakeCurrentPlayer(name.existing);
    MakeCurrentPlayer(L"Other");
    // Making "Other" left slot 1 current, and rename acts on the current profile, so slot 0 has to
    // be chosen before the list opens.
    if (name.rename)
        players().SetCurrentIndex(0);
    ShowList();
    ClickAndSettle(ListPart(name.rename ? CPlayersWindow::kRenameButton : CPlayersWindow::kAddButton));
    CAddPlayerWindow* add = CAddPlayerWindow::GetInstance();
    ASSERT_TRUE(add->IsShown());
    if (name.rename)
    {
        EXPECT_EQ(add->GetInput()->GetText(), name.existing);
        // The caret stands behind the last letter, which is what lets the backspaces of ClearField
        // remove the whole name.
        EXPECT_EQ(add->GetInput()->GetCaretIndex(), int(name.existing.size()));
        ClearField();
    }
    EnterName(name.typed);
    if (name.dialogTitle)
    {
        EXPECT_TRUE(DialogShows(name.dialogTitle));
        EXPECT_TRUE(add->IsShown()) << "the window closed on a refused name";
        // The message is a child of the name window, so it lies over the window that asked.
        EXPECT_EQ(CConfirmWindow::GetInstance()->GetParent(), add);
        AnswerDialog(CConfirmWindow::kOkButton);
        EXPECT_TRUE(add->IsShown());
        EXPECT_EQ(players().GetCreatedCount(), 2);
        // For a rename this shows that the old name survived the refusal.
        EXPECT_EQ(players().GetPlayer(0)->GetName(), name.existing);
        return;
    }
    EXPECT_FALSE(add->IsShown());
    const int slot = players().GetCurrentIndex();
    EXPECT_EQ(players().GetCreatedCount(), name.rename ? 2 : 3);
    // A rename stays on slot 0. An added profile takes the first free slot after the two existing
    // ones, slot 2, and becomes current.
    EXPECT_EQ(slot, name.rename ? 0 : 2);
    EXPECT_EQ(players().GetPlayer(slot)->GetName(), name.stored);
    EXPECT_EQ(RowName(slot), name.stored);
    // The file holds UTF-8, so the stored name is widened before it is compared with letters such
    // as Ё or ë.
    EXPECT_EQ(QEL::Utf8ToWide(qeltest::StoredName(application, slot)), name.stored);
}

// The comparison ignores case beyond ASCII, so "ИГРОК" meets "Игрок" and "ZOË" meets "Zoë".
// "^Re<d" ends as "Red", since both marks are refused. In "  Zoë   Anne-Marie O'Neill " the blanks
// at the ends go and the three inside become one; three blanks alone leave an empty name.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayerNames,
    testing::Values(NameCase{"EmptyIsRefused", L"Blue", false, L"", "dialog_empty_name_title", L""},
                    NameCase{"AsciiInAnotherCaseIsTaken", L"Blue", false, L"bLUE", "dialog_duplicate_name_title", L""},
                    NameCase{"CyrillicInAnotherCaseIsTaken", L"Игрок", false, L"ИГРОК", "dialog_duplicate_name_title",
                             L""},
                    NameCase{"AnotherProfilesNameIsRefusedOnRename", L"Blue", true, L"other",
                             "dialog_duplicate_name_title", L""},
                    NameCase{"RenamingToTheOwnNameInCapitalsIsAccepted", L"Blue", true, L"BLUE", nullptr, L"BLUE"},
                    NameCase{"ANewNameIsAdded", L"Blue", false, L"Зелёный", nullptr, L"Зелёный"},
                    NameCase{"MarkupCharactersAreNotTyped", L"Blue", false, L"^Re<d", nullptr, L"Red"},
                    NameCase{"AccentsAndBlanksInsideAreKeptBlanksAroundDropped", L"Blue", false,
                             L"  Zoë   Anne-Marie O'Neill ", nullptr, L"Zoë Anne-Marie O'Neill"},
                    NameCase{"CyrillicWithABlankIsTaken", L"Blue", false, L"Ёжик Ґава", nullptr, L"Ёжик Ґава"},
                    NameCase{"OnlyBlanksAreNoName", L"Blue", false, L"   ", "dialog_empty_name_title", L""},
                    NameCase{"AccentedCapitalsNameTheSamePlayer", L"Zoë", false, L"ZOË", "dialog_duplicate_name_title",
                             L""}),
    [](const testing::TestParamInfo<NameCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

// The field stops by width and not by a number of letters. The test fills it with one wide letter
// and then measures the result against each place where the name is shown: the title's box, the
// field itself and the list row.
TEST_F(PlayersWindow, TheWidestNameTheFieldTakesFitsTheTitlesNameBoxAndItsRow)
{
    MakeCurrentPlayer(L"Blue");
    ShowList();
    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
    CAddPlayerWindow* add = CAddPlayerWindow::GetInstance();
    QEL::veltrum::ui::CInputTextWidget* field = add->GetInput();
    // The widest letter the field takes, until it takes no more.
    Type(std::wstring(40, L'Щ'));
    // What the field kept is read back, since its length depends on the font and is not known
    // beforehand.
    const std::wstring widest = field->GetText();
    ASSERT_GT(widest.size(), 5u);
    // Shorter than the 40 letters typed, so it was the field that stopped and not the test that
    // ran out of letters.
    ASSERT_LT(widest.size(), 40u);
    EXPECT_EQ(add->GetHint()->GetText(), application.GetLocalization().GetText("add_player_hint_full"));
    // A text widget of the test's own, because the limit is set by the title's font and the field
    // may draw in another one.
    CTextWidget* measure = CTextWidget::Create();
    measure->SetFontAndText(application.GetFontManager().GetFont(kPlayerNameFont), widest);
    // As wide as the title's box takes at its smallest scale, and no wider.
    const float widestAllowed = kPlayerNameBoxWidth / kPlayerNameSmallestScale;
    // Checked from both sides: the kept name fits and the same name with one more letter does not.
    // The first check alone would also pass for a field that stopped far too early.
    EXPECT_LE(measure->GetLineWidth(0, int(widest.size())), widestAllowed);
    measure->SetText(widest + L"Щ");
    EXPECT_GT(measure->GetLineWidth(0, int(widest.size()) + 1), widestAllowed);
    // The widget was given to no parent, so the test has to destroy it.
    measure->Destroy();
    // Measured in the field's own text this time, as the name must also fit the field it is typed
    // into.
    EXPECT_LT(field->GetInnerText()->GetLineWidth(0, int(widest.size())), field->GetSize().x);
    ClickAndSettle(AddPart(CAddPlayerWindow::kOkButton));
    // Slot 1, because "Blue" holds slot 0.
    CBaseWidget* row = CPlayersWindow::GetInstance()->GetRow(1);
    auto* name = static_cast<CTextWidget*>(row->GetChildByTag(CPlayersWindow::kRowNameText, false));
    ASSERT_EQ(name->GetText(), widest);
    // Keeps 40 units of the row's width free beside the name.
    EXPECT_LT(name->GetLineWidth(0, int(widest.size())), row->GetSize().x - 40.0f);
}

// A long name goes in as far as the title shows it, not cut at a count of letters; each character the field
// refuses says why under the field, with the error sound, until the next edit.
TEST_F(PlayersWindow, WhatTheNameFieldRefusesIsSignalledUnderIt)
{
    MakeCurrentPlayer(L"Blue");
    ShowList();
    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
    CAddPlayerWindow* add = CAddPlayerWindow::GetInstance();
    // 42 characters, of which the first 28 make up the part that must at least go in.
    const std::wstring longName = L"Maximiliana Wolkenstein-Berg von Hohenlohe";
    // Silences what the clicks before started, so an error sound heard below comes from the
    // typing.
    StopSounds();
    Type(longName);
    const std::wstring taken = add->GetInput()->GetText();
    EXPECT_GE(taken.size(), std::wstring(L"Maximiliana Wolkenstein-Berg").size());
    // Something has to be refused, or there would be no hint and no sound to check.
    EXPECT_LT(taken.size(), longName.size());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // kept text is the beginning of the long name. A narrow letter let in after a wide one was
    // refused would break it.
    EXPECT_EQ(longName.rfind(TidyPlayerName(taken), 0), 0u) << QEL::WideToUtf8(taken);
    EXPECT_EQ(add->GetHint()->GetText(), application.GetLocalization().GetText("add_player_hint_full"));
    EXPECT_TRUE(IsPlaying("error"));
    ASSERT_TRUE(Screenshot("add_player_long_name"));

    Key(kBackspace);
    // The backspace made room again, so the message about a full field no longer holds.
    EXPECT_EQ(add->GetHint()->GetText(), L"") << "an edit clears the hint";
    Type(L"@");
    // The message contains the refused character itself, so only that character is looked for and
    // not the whole sentence.
    EXPECT_NE(add->GetHint()->GetText().find(L"@"), std::wstring::npos);
    ClearField();
    Type(L"Zoë#");
    // The letters before the refused character stay; only '#' is left out.
    EXPECT_EQ(add->GetInput()->GetText(), L"Zoë");
    EXPECT_NE(add->GetHint()->GetText().find(L"#"), std::wstring::npos);
    ASSERT_TRUE(Screenshot("add_player_refused_character"));
}

TEST_F(PlayersWindow, ANameFromAnOlderProfileIsShownWithoutItsMarkup)
{
    // The name is given to the profile directly, since the field would refuse '^' and '<'.
    MakeCurrentPlayer(L"^hidden^<color:FFFF0000>Red");
    ShowList();
    // Only the two marks '^' and '<' are dropped. The rest of the tag stays as ordinary text,
    // including its '>', because without the '<' it no longer starts a tag.
    EXPECT_EQ(RowName(0), L"hiddencolor:FFFF0000>Red");
    // A name without marks comes back unchanged.
    EXPECT_EQ(PlainPlayerName(L"Plain"), L"Plain");
}

// Goes through the question three times: answered with No, with Yes while another profile remains,
// and with Yes for the last one.
TEST_F(PlayersWindow, DeletingTheCurrentProfileAsksThenRemovesItsFiles)
{
    MakeCurrentPlayer(L"Ann");
    MakeCurrentPlayer(L"Bob");
    CPlayersWindow* list = ShowList();
    // Makes sure the file was there, so that its absence later is due to the deletion.
    ASSERT_TRUE(qeltest::SaveFileExists(application, "player_1.dat"));

    ClickAndSettle(ListPart(CPlayersWindow::kDeleteButton));
    EXPECT_TRUE(DialogShows("dialog_delete_player_title"));
    AnswerDialog(CConfirmWindow::kNoButton);
    // No leaves both profiles. Bob stays current, which makes him the one the second question
    // deletes.
    EXPECT_EQ(players().GetCreatedCount(), 2);

    ClickAndSettle(ListPart(CPlayersWindow::kDeleteButton));
    AnswerDialog(CConfirmWindow::kYesButton);
    EXPECT_EQ(players().GetCreatedCount(), 1);
    // Bob held slot 1; with him gone the choice falls back to slot 0.
    EXPECT_EQ(players().GetCurrentIndex(), 0);
    EXPECT_FALSE(qeltest::SaveFileExists(application, "player_1.dat"));
    // The .size file belongs to the profile and has to go with it.
    EXPECT_FALSE(qeltest::SaveFileExists(application, "player_1.dat.size"));
    // Ann was in the lower slot, so her file stays where it is.
    EXPECT_EQ(qeltest::StoredName(application, 0), "Ann");
    EXPECT_FALSE(list->GetRow(1)->IsVisible());
    EXPECT_EQ(list->GetRow(0)->GetColor().GetA(), CPlayersWindow::kCurrentRowAlpha);

    // The last profile gone, the list asks for a new one again.
    ClickAndSettle(ListPart(CPlayersWindow::kDeleteButton));
    AnswerDialog(CConfirmWindow::kYesButton);
    EXPECT_EQ(players().GetCreatedCount(), 0);
    EXPECT_FALSE(qeltest::SaveFileExists(application, "player_0.dat"));
    // The list was already open, so the request for a name also comes after a deletion and not
    // only when the list is shown.
    EXPECT_TRUE(CAddPlayerWindow::GetInstance()->IsShown());
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kCloseButton)));
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kDeleteButton)));
}

TEST_F(PlayersWindow, RenameAndDeleteDoNothingWhileNoCreatedProfileIsCurrent)
{
    MakeCurrentPlayer(L"Ann");
    // Index -1 stands for no current profile. Ann still exists, so this differs from the first
    // run: the list has a row but nothing to rename or delete.
    ASSERT_TRUE(players().SetCurrentIndex(-1));
    ShowList();
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kRenameButton)));
    EXPECT_TRUE(LooksDisabled(ListPart(CPlayersWindow::kDeleteButton)));
    // The buttons are clicked although they look disabled, to show that the click has no effect
    // and not just that the image is grey.
    ClickAndSettle(ListPart(CPlayersWindow::kDeleteButton));
    EXPECT_FALSE(CConfirmWindow::GetInstance()->IsShown());
    ClickAndSettle(ListPart(CPlayersWindow::kRenameButton));
    EXPECT_FALSE(CAddPlayerWindow::GetInstance()->IsShown());
    EXPECT_EQ(players().GetCreatedCount(), 1);
}

TEST_F(PlayersWindow, ClosingTheListAppliesTheChosenProfilesVolumesAndFullScreen)
{
    QEL::CBasePlayer* quiet = MakeCurrentPlayer(L"Quiet");
    quiet->SetMusicVolume(20.0f);
    quiet->SetSoundVolume(80.0f);
    // Set to the opposite of the present mode, while Loud keeps the present one. Only choosing
    // Quiet and closing the list can therefore change it.
    quiet->SetFullscreen(!application.IsFullscreen());
    MakeCurrentPlayer(L"Loud")->SetFullscreen(application.IsFullscreen());
    const bool quietFullscreen = quiet->IsFullscreen();
    CPlayersWindow* list = ShowList();
    // Loud was made last and is current, so the choice has to move to slot 0 first.
    ClickAndSettle(list->GetRow(0));
    ClickAndSettle(ListPart(CPlayersWindow::kCloseButton));
    EXPECT_EQ(application.IsFullscreen(), quietFullscreen);
    QEL::CSoundManager& sound = application.GetSoundManager();
    // Fatal, because the line after it uses the result as a pointer.
    ASSERT_NE(sound.FindSound("title"), nullptr);
    // Profiles keep volumes from 0 to 100 and the sound groups from 0 to 1: the music volume 20
    // becomes 0.2 and the sound volume 80 becomes 0.8.
    EXPECT_FLOAT_EQ(sound.FindSound("title")->GetGroupVolume(), 0.2f);
    EXPECT_FLOAT_EQ(sound.FindSound("button_click")->GetGroupVolume(), 0.8f);
}

TEST_F(PlayersWindow, TheNameListenerHearsOfEveryChange)
{
    MakeCurrentPlayer(L"Ann");
    MakeCurrentPlayer(L"Bob");
    int told = 0;
    // Set before the list is shown, as showing it is the first thing that is reported.
    CPlayersWindow::GetInstance()->SetPlayerNameListener([&told] { ++told; });
    CPlayersWindow* list = ShowList();
    // One call for showing the list, one for choosing a row and one for renaming, so the counts
    // run 1, 2, 3. A doubled report would fail as much as a lost one.
    EXPECT_EQ(told, 1);
    ClickAndSettle(list->GetRow(0));
    EXPECT_EQ(told, 2);
    ClickAndSettle(ListPart(CPlayersWindow::kRenameButton));
    ClearField();
    EnterName(L"Ada");
    EXPECT_EQ(told, 3);
    EXPECT_EQ(players().GetCurrentPlayer()->GetName(), L"Ada");
}

TEST_F(PlayersWindow, TheCursorChoiceIsAppliedWhenTheListShowsNotWhenItIsMade)
{
    CBaseWidget* cursor = CBaseWidget::Create();
    Scene()->AddChild(cursor);
    // Starts hidden, so that a cursor switched on by merely making the window would be noticed.
    cursor->SetVisible(false);
    g_ScenesManager->SetCursor(cursor);
    MakeCurrentPlayer(L"Ann")->SetCustomCursor(true);
    // Made last, so Bob is current when the list opens.
    MakeCurrentPlayer(L"Bob")->SetCustomCursor(false);
    // Creates the window without showing it; this alone must not touch the cursor.
    CPlayersWindow::GetInstance();
    EXPECT_FALSE(cursor->IsVisible());
    // Turned on by hand, because Bob's choice is off and only a visible cursor can show that it
    // was applied.
    cursor->SetVisible(true);
    CPlayersWindow* list = ShowList();
    EXPECT_FALSE(cursor->IsVisible()) << "Bob draws no cursor of the game's own";
    ClickAndSettle(list->GetRow(0));
    // Choosing Ann applies her setting at once, without closing the list.
    EXPECT_TRUE(cursor->IsVisible());
    // The scenes manager is global and keeps a pointer to this cursor, so it is taken back at the
    // end.
    g_ScenesManager->SetCursor(nullptr);
}

// The parameter is the language code, which also ends the names of the pictures.
class PlayersScreenshots : public PlayersWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(PlayersScreenshots, TheListWithSeveralProfilesAndTheAddWindowWithATypedName)
{
    const std::string language = GetParam();
    // Comes before the windows are used, so that their texts are in the language of the picture.
    UseLanguage(language);
    // Short and long names in Latin and Cyrillic letters, the last one made of fourteen wide
    // letters, to show how the rows cope with different widths.
    for (const wchar_t* name : {L"Blue", L"Гроза", L"Meadowlark", L"ЩЩЩЩЩЩЩЩЩЩЩЩЩЩ"})
        MakeCurrentPlayer(name);
    // Marks a row in the middle, so the picture shows the current row between others.
    players().SetCurrentIndex(1);
    ShowList();
    ASSERT_TRUE(Screenshot("players_list_" + language));
    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
    Type(L"Sparrow");
    ASSERT_TRUE(Screenshot("players_add_" + language));
    // Empties the field so that OK brings up the message about the empty name, the third picture.
    ClearField();
    ClickAndSettle(AddPart(CAddPlayerWindow::kOkButton));
    ASSERT_TRUE(Screenshot("players_empty_name_" + language));
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayersScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
