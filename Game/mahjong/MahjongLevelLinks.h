#pragma once
// The level under the mahjong game windows, handed to them by the scene that takes them over: the numbers that
// their captions and results read, the layer that the selection windows come under, and the ways on that their
// buttons ask for. Empty (before a scene hands its own, and once that scene is gone) it names no level and does
// nothing.

#include <functional>

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

// What the windows read of the level: pack and level 1-based (below 1 for the editor's test level), and the
// level file's two step targets.
struct MahjongLevelFacts
{
    int pack = 0;
    int level = 0;
    int minStepTask = 0;
    int maxStepTask = 0;
};

struct MahjongLevelLinks
{
    // The scene that handed the links: only it takes them back.
    const QEL::veltrum::ui::CBaseWidget* scene = nullptr;
    // Null when the scene's screen lacks its windows layer.
    QEL::veltrum::ui::CBaseWidget* windowsLayer = nullptr;
    std::function<MahjongLevelFacts()> facts;
    std::function<void()> nextLevel;
    std::function<void()> restartLevel;
    std::function<void()> goToTitle;
    std::function<void()> applyTileSet;

    bool IsLinked() const { return scene != nullptr; }
    MahjongLevelFacts Facts() const { return facts ? facts() : MahjongLevelFacts(); }
    // The way on, when a scene handed one.
    static void Run(const std::function<void()>& way)
    {
        if (way)
            way();
    }
};
