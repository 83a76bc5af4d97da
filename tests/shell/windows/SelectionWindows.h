#pragma once
// The two selection windows over the headless program, as the title opens them (both attached to the scene,
// the pack window shown) or as a game's pause window opens the level window, with a stand-in title scene that
// records the levels it is asked to start and profiles whose stars a test sets.

#include "support/ShellScreen.h"

#include "shell/RunningGame.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/LevelStarting.h"

#include "CButtonWidget.h"
#include "CConfig.h"
#include "CTextWidget.h"

#include <pugixml.hpp>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace selection
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;
using Started = std::vector<std::pair<int, int>>;

// The pop-in and the hide animation last 0.3 s.
constexpr double kPastTheAnimation = 0.4;

// What a page turn leaves: the page, the buttons' looks and which containers are shown.
struct PageState
{
    int page;
    bool previousOff;
    bool nextOff;
    bool firstShown;
    bool secondShown;

    bool operator==(const PageState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PageState& state)
{
    return out << "page " << state.page << (state.previousOff ? " previous off" : " previous on")
               << (state.nextOff ? " next off" : " next on") << (state.firstShown ? " first shown" : "")
               << (state.secondShown ? " second shown" : "");
}

// A button keeps its disabled state as its look.
inline bool LooksDisabled(CBaseWidget* widget)
{
    auto* button = dynamic_cast<CButtonWidget*>(widget);
    return button && button->GetCurrentImage() == button->GetDisabledImage();
}

inline PageState PagesOf(CSelectionWindow* window)
{
    const auto shown = [window](int page) {
        CBaseWidget* container = window->GetPageContainer(page);
        return container && container->IsVisible() && container->IsCatchTouch();
    };
    return {window->GetCurrentPage(), LooksDisabled(window->GetPreviousButton()),
            LooksDisabled(window->GetNextButton()), shown(0), shown(1)};
}

class StandInTitle : public ILevelStartScene
{
  public:
    void StartLevel(int pack, int level) override { started.emplace_back(pack, level); }
    Started started;
};

class SelectionWindows : public qeltest::ShellScreenTest
{
  protected:
    SelectionWindows() { SetTitleScene(&title); }
    ~SelectionWindows() override
    {
        SetTitleScene(nullptr);
        SetGameLevelStart({});
    }

    static CSelectPackWindow* Packs() { return CSelectPackWindow::GetInstance(); }
    static CSelectLevelWindow* Levels() { return CSelectLevelWindow::GetInstance(); }

    // As the title's play button does: both windows attached, the pack window in front and shown.
    void OpenFromTitle(bool settle = true)
    {
        Scene()->AddChild(Packs());
        Scene()->AddChild(Levels());
        Levels()->SetGameType(GameType());
        Packs()->BringToFront();
        Packs()->Show();
        if (settle)
            RunFor(kPastTheAnimation);
    }

    // As a game's pause window does: the level window of the scene's pack (from 1) with its current level, and
    // the pack window attached for the way back.
    void OpenInGame(int pack, int level)
    {
        Scene()->AddChild(Packs());
        CSelectLevelWindow* levels = Levels();
        // As the title that came before the game handed it.
        levels->SetGameType(GameType());
        levels->SetPack(pack - 1);
        levels->SetCurrentLevel(level);
        levels->SetShowInstantly(false);
        levels->SetInGame(true);
        Scene()->AddChild(levels);
        levels->Show();
        RunFor(kPastTheAnimation);
    }

    // A created current profile in which every level from 1 to `last` has the stars.
    CMahjongPlayer& Complete(int last, int stars = 1)
    {
        MakeCurrentPlayer();
        CMahjongPlayer& player = *GetCurrentGamePlayer(application);
        std::vector<std::pair<int, int>> levels;
        for (int index = 1; index <= last; ++index)
            levels.emplace_back(index, stars);
        GiveStars(player, levels);
        return player;
    }

    // Stars straight into the current mode's table, through the profile's own file form.
    static void GiveStars(CMahjongPlayer& player, const std::vector<std::pair<int, int>>& levels)
    {
        pugi::xml_document document;
        player.Save(document);
        const std::string mode = GameModeToString(player.GetCurrentMode()) + "_mode";
        for (pugi::xml_node level : document.child("mahjong").child(mode.c_str()).children("level"))
            for (const auto& [index, stars] : levels)
                if (level.attribute("id").as_int() == index)
                    level.attribute("stars").set_value(stars);
        player.Load(document);
    }

    // One configuration entry replaced, as a later entry of the configuration file does.
    void Configure(const char* id, const char* type, const char* value)
    {
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("elements").append_child("element");
        element.append_attribute("id") = id;
        element.append_attribute("type") = type;
        element.append_attribute("value") = value;
        application.GetConfig().ParseElements(document.document_element());
        HandGameType();
    }

    static std::wstring TextOf(CBaseWidget* widget)
    {
        auto* text = dynamic_cast<CTextWidget*>(widget);
        return text ? text->GetText() : L"<no text>";
    }

    // Whether the show or hide just started runs an animation (an instant one runs none).
    static bool Animates(CWindowWidget* window) { return window->GetAnimationQueue() != nullptr; }

    StandInTitle title;
};

} // namespace selection
