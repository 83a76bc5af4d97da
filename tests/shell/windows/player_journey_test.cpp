// A first run of the headless program driven by the pointer and the keyboard alone: the player creates a
// profile, adds a second, switches between them, renames one, deletes it and pages through the trophies; after
// every step the save folder holds exactly what the step left.
#include "SaveFolder.h"

#include "support/ShellScreen.h"

#include "CInputTextWidget.h"
#include "shell/windows/CAddPlayerWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/CTrophiesWindow.h"

#include <set>

namespace
{
using QEL::veltrum::ui::CBaseWidget;

// The show and hide animations last 0.2 s; their end hook runs on the frame after.
constexpr double kPastTheAnimation = 0.25;
// Sent through Key on its own, with no character beside it, because it edits the field and types
// nothing.
constexpr int kBackspace = 8;

// The windows are shared instances, so the helpers fetch a part again by its tag at each use and
// no pointer to a button is kept between steps.
class PlayerJourney : public qeltest::ShellScreenTest
{
  protected:
    // Clicks, then lets 0.25 s pass, so a window that the click opens or closes has run its end
    // hook before the test looks at it or clicks again.
    void ClickAndSettle(CBaseWidget* widget)
    {
        ClickWidget(widget);
        RunFor(kPastTheAnimation);
    }
    // The names here are plain ASCII letters, whose key code is the capital: "Bl" sends key 'B'
    // with 'B', then key 'L' with 'l'. The cast to unsigned char keeps toupper defined for a
    // negative char.
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(std::toupper(static_cast<unsigned char>(c)), wchar_t(c));
    }
    static CBaseWidget* ListPart(int tag) { return CPlayersWindow::GetInstance()->GetChildByTag(tag, true); }
    static CBaseWidget* AddPart(int tag) { return CAddPlayerWindow::GetInstance()->GetChildByTag(tag, true); }
    // The profile files present, and the name in each.
    std::set<std::string> Files()
    {
        // A set, because a directory is listed in no fixed order.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(qeltest::SaveFolderPath(application, "")))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Takes the names in slot order and compares the whole folder, so a leftover file fails as
    // surely as a missing one. Two names mean five files: players.dat, player_0.dat, player_1.dat
    // and a .size file beside each of the two profiles.
    void ExpectSaved(int current, const std::vector<std::string>& names)
    {
        EXPECT_EQ(qeltest::StoredCurrentPlayer(application), current);
        std::set<std::string> expected = {"players.dat"};
        for (size_t slot = 0; slot < names.size(); ++slot)
        {
            const std::string file = "player_" + std::to_string(slot) + ".dat";
            expected.insert(file);
            expected.insert(file + ".size");
            EXPECT_EQ(qeltest::StoredName(application, int(slot)), names[slot]) << slot;
        }
        EXPECT_EQ(Files(), expected);
    }
};

TEST_F(PlayerJourney, FromTheFirstRunThroughEveryProfileStepToTheTrophies)
{
    CPlayersWindow* list = CPlayersWindow::GetInstance();
    Scene()->AddChild(list);
    list->Show();
    RunFor(kPastTheAnimation);
    // Fatal, since the typing that follows needs this window to receive it.
    ASSERT_TRUE(CAddPlayerWindow::GetInstance()->IsShown()) << "the first run asks for a name";
    // No profile file may exist before a name is entered; whether the list file has been written
    // by now is left open.
    EXPECT_TRUE(Files().empty() || Files() == std::set<std::string>{"players.dat"});

    Type("Blue");
    ClickAndSettle(AddPart(CAddPlayerWindow::kOkButton));
    ExpectSaved(0, {"Blue"});

    ClickAndSettle(ListPart(CPlayersWindow::kAddButton));
    Type("Green");
    ClickAndSettle(AddPart(CAddPlayerWindow::kOkButton));
    ExpectSaved(1, {"Blue", "Green"});

    // Kept from before the switch, to show that choosing the other profile does not write to
    // Green's file.
    const std::string greenFile = qeltest::SaveFileBytes(application, "player_1.dat");
    ClickAndSettle(list->GetRow(0));
    ExpectSaved(0, {"Blue", "Green"});
    EXPECT_EQ(qeltest::SaveFileBytes(application, "player_1.dat"), greenFile);

    ClickAndSettle(ListPart(CPlayersWindow::kRenameButton));
    // One backspace for each letter of "Blue". With three, the new name would become "BNavy".
    for (int i = 0; i < 4; ++i)
        Key(kBackspace);
    Type("Navy");
    ClickAndSettle(AddPart(CAddPlayerWindow::kOkButton));
    // The profile in memory is checked as well as the file, since either could keep the old name
    // alone.
    EXPECT_EQ(application.GetPlayersManager().GetCurrentPlayer()->GetName(), L"Navy");
    ExpectSaved(0, {"Navy", "Green"});

    ClickAndSettle(ListPart(CPlayersWindow::kDeleteButton));
    ClickAndSettle(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kYesButton, true));
    // Green moves down from slot 1 to slot 0, so player_1.dat and its .size file must be gone too.
    ExpectSaved(0, {"Green"});

    ClickAndSettle(ListPart(CPlayersWindow::kCloseButton));
    EXPECT_EQ(list->GetParent(), nullptr);

    CTrophiesWindow* trophies = CTrophiesWindow::GetInstance();
    trophies->SetGameType(GameType());
    Scene()->AddChild(trophies);
    trophies->Show();
    RunFor(kPastTheAnimation);
    // The window opens on page 0 and each click goes one page on, so the loop makes one click
    // fewer than there are pages. The page number changes with the click itself; no time has to
    // pass.
    for (int page = 1; page < trophies->GetPageCount(); ++page)
    {
        ClickWidget(trophies->GetChildByTag(CTrophiesWindow::kNextButton, false));
        EXPECT_EQ(trophies->GetCurrentPage(), page);
    }
    ClickAndSettle(trophies->GetChildByTag(CTrophiesWindow::kCloseButton, false));
    EXPECT_FALSE(trophies->IsShown());
    // Looking through the trophies leaves the save folder as it was.
    ExpectSaved(0, {"Green"});
}
} // namespace
