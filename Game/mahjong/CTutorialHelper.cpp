/*
 * Runs the lessons as a state machine that acts on the scene through the hooks in m_Scene and on
 * the tiles they return. Start enters the first step, Advance leaves a step after the player's
 * action, and CheckTriggers picks the next lesson while the step is kFreePlay. HighlightPair
 * overwrites the tiles' blocked flags and CheckTriggers reads them, so between a lesson and the
 * next check they have to be worked out afresh from the board.
 */
#include "CTutorialHelper.h"

#include "CGameApplication.h"
#include "CLocalization.h"

namespace
{
// These bounds match the literals in PairRule, so two suits within one range are a pair; a change
// here needs the same change there.
constexpr int kFirstSeason = 35, kLastSeason = 38;
constexpr int kFirstFlower = 39, kLastFlower = 42;

bool Within(int suit, int low, int high) { return suit >= low && suit <= high; }
} // namespace

CTutorialHelper::CTutorialHelper(TutorialHooks scene) : m_Scene(std::move(scene)), m_Steps(kStepCount)
{
    m_StepTexts = {{kFirstPair, "tutorial_pair"},   {kSecondPair, "tutorial_key"},     {kDarken, "tutorial_darker"},
                   {kFlowers, "tutorial_flowers"},  {kSeasons, "tutorial_seasons"},    {kShuffle, "tutorial_shuffle"},
                   {kGold, "tutorial_gold"},        {kFreePlay, "tutorial_continue"}, {kEnd, "tutorial_end"}};
}

void CTutorialHelper::Start()
{
    m_Active = true;
    ShowStep(kFirstPair);
}

std::string CTutorialHelper::GetTextKey(int step) const
{
    const auto found = m_StepTexts.find(step);
    return found != m_StepTexts.end() ? found->second : std::string();
}

void CTutorialHelper::SetText(const std::string& key)
{
    if (g_GameApplication)
        m_Scene.setText(g_GameApplication->GetLocalization().GetText(key));
}

void CTutorialHelper::ShowStep(int step)
{
    if (!m_Active)
        return;
    // Set before the switch because HighlightPair reads m_Step: with the old step still in place,
    // the darken lesson would keep its shadows.
    m_Step = step;
    switch (step)
    {
    case kFirstPair:
        m_Scene.enableButtons(false, false);
        HighlightPair(kFirstPairCells[0], kFirstPairCells[1]);
        break;
    case kSecondPair:
        m_Scene.enableButtons(false, false);
        HighlightPair(kSecondPairCells[0], kSecondPairCells[1]);
        break;
    case kDarken:
        m_Scene.enableButtons(true, false);
        // A default TileCell is (-1, -1, -1), which no tile lying on the board has, so no tile is
        // left open and only the button can be used.
        HighlightPair(TileCell(), TileCell());
        m_Scene.showDarkenArrow(true);
        break;
    case kFlowers:
        m_Scene.enableButtons(true, false);
        HighlightTiles(m_FlowerTiles);
        break;
    case kSeasons:
        m_Scene.enableButtons(true, false);
        HighlightTiles(m_SeasonTiles);
        break;
    case kShuffle:
        m_Scene.enableButtons(false, true);
        HighlightPair(TileCell(), TileCell());
        m_Scene.showShuffleArrow(true);
        break;
    case kGold:
        m_Scene.enableButtons(true, false);
        HighlightTiles(m_GoldPair);
        break;
    case kEnd:
        m_Scene.enableButtons(true, true);
        m_Scene.updateFreeStates();
        break;
    default:
        break;
    }
    // Has to come before the text is looked up below; the map keeps the relaxed key from then on.
    if (step == kShuffle && m_Scene.relaxed())
        m_StepTexts[kShuffle] = "tutorial_shuffle_relaxed";
    SetText(GetTextKey(step));
}

void CTutorialHelper::HighlightTiles(const std::vector<CGameTile*>& tiles)
{
    HighlightPair(tiles.size() > 0 ? tiles[0]->GetCell() : TileCell(),
                  tiles.size() > 1 ? tiles[1]->GetCell() : TileCell());
}

void CTutorialHelper::HighlightPair(const TileCell& first, const TileCell& second)
{
    // Tiles already on their way off the board keep their look.
    for (CGameTile* tile : m_Scene.tiles())
    {
        if (!tile || !tile->IsInPlay())
            continue;
        const bool lesson = tile->GetCell() == first || tile->GetCell() == second;
        tile->SetBlocked(!lesson);
        tile->SetShadowed(!lesson);
    }
    // The loop above has just shadowed the tiles; in this step they stay blocked but lose the
    // shadow again.
    if (m_Step == kDarken)
    {
        for (CGameTile* tile : m_Scene.tiles())
            if (tile && tile->IsInPlay())
                tile->SetShadowed(false);
        m_Scene.stopDarkening();
    }
}

void CTutorialHelper::Advance()
{
    if (!m_Active)
        return;
    // Read before the mark below is set. On the first call in kEnd it is false and the panel is
    // hidden; on the second it is true and nothing happens.
    const bool wasDone = IsDone(m_Step);
    if (m_Step >= 0 && m_Step < kStepCount)
        m_Steps[size_t(m_Step)].done = true;
    switch (m_Step)
    {
    case kFirstPair:
        ShowStep(kSecondPair);
        break;
    case kSecondPair:
        ShowStep(kDarken);
        break;
    case kDarken:
        m_Scene.showDarkenArrow(false);
        [[fallthrough]];
    case kFlowers:
    case kSeasons:
    case kGold:
        m_Step = kFreePlay;
        SetText(GetTextKey(kFreePlay));
        break;
    case kShuffle:
        m_Scene.showShuffleArrow(false);
        m_Step = kEnd;
        m_Scene.enableButtons(true, true);
        m_Scene.updateFreeStates();
        SetText(GetTextKey(kEnd));
        break;
    case kEnd:
        // Only the first removal after the lessons: the panel is gone from then on.
        if (!wasDone)
            m_Scene.hidePanel();
        break;
    default:
        break;
    }
}

// Counts blocked tiles too, so a lesson stays pending while its tiles are still buried: with two
// flowers left under others the result is false, with one it is true.
bool CTutorialHelper::TooFewLeft(int lowSuit, int highSuit) const
{
    int left = 0;
    for (const CGameTile* tile : m_Scene.tiles())
        if (tile && tile->IsInPlay() && Within(tile->GetSuit(), lowSuit, highSuit))
            ++left;
    return left < 2;
}

bool CTutorialHelper::NoGoldLeft() const
{
    for (const CGameTile* tile : m_Scene.tiles())
        if (tile && tile->IsInPlay() && tile->GetType() == CBaseTile::kGoldType)
            return false;
    return true;
}

bool CTutorialHelper::GoalReached() const
{
    if (!m_Scene.relaxed())
        return NoGoldLeft();
    for (const CGameTile* tile : m_Scene.tiles())
        if (tile && tile->IsInPlay())
            return false;
    return true;
}

void CTutorialHelper::CheckTriggers()
{
    if (!m_Active || m_Step != kFreePlay)
        return;
    // The last gold pair (relaxed: the last pair) wins the level once it has flown: no lesson over a won board.
    if (GoalReached())
        return;
    // A lesson whose tiles the player has taken in free play has nothing left to show: it would hold back the
    // shuffle's lesson and the end for good.
    const bool flowersDone = IsDone(kFlowers) || TooFewLeft(kFirstFlower, kLastFlower);
    const bool seasonsDone = IsDone(kSeasons) || TooFewLeft(kFirstSeason, kLastSeason);
    // Relaxed play is won by clearing the board, not by the gold tiles, so the gold lesson is
    // skipped there.
    const bool goldDone = IsDone(kGold) || m_Scene.relaxed() || NoGoldLeft();
    const bool shuffleDone = IsDone(kShuffle);
    // Without clearing, a single free flower kept from an earlier check would be counted a second
    // time and complete the pair with itself.
    m_FlowerTiles.clear();
    m_SeasonTiles.clear();
    m_GoldPair.clear();
    if (!shuffleDone && flowersDone && seasonsDone && goldDone)
    {
        ShowStep(kShuffle);
        return;
    }
    const auto isFree = [](const CGameTile* tile) { return tile && tile->IsInPlay() && !tile->IsBlocked(); };
    const std::vector<CGameTile*>& tiles = m_Scene.tiles();
    // The kind that first completes a pair in the order of the tiles wins. The return is needed
    // because ShowStep has by then changed the step and the blocked flags.
    for (CGameTile* tile : tiles)
    {
        if (!isFree(tile))
            continue;
        const int suit = tile->GetSuit();
        if (!flowersDone && Within(suit, kFirstFlower, kLastFlower))
        {
            m_FlowerTiles.push_back(tile);
            // Two flowers pair whatever their suits, so PairRule is not asked. The list must be
            // full before ShowStep, which takes the cells to highlight from it.
            if (m_FlowerTiles.size() == 2)
            {
                ShowStep(kFlowers);
                return;
            }
        }
        else if (!seasonsDone && Within(suit, kFirstSeason, kLastSeason))
        {
            m_SeasonTiles.push_back(tile);
            if (m_SeasonTiles.size() == 2)
            {
                ShowStep(kSeasons);
                return;
            }
        }
        else if (!goldDone && tile->GetType() == CBaseTile::kGoldType)
        {
            // Being gold does not make two tiles a pair, so a partner is sought by suit through
            // the whole list; its type is not looked at.
            for (CGameTile* other : tiles)
                if (other != tile && isFree(other) && PairRule(suit, other->GetSuit()))
                {
                    m_GoldPair = {tile, other};
                    ShowStep(kGold);
                    return;
                }
        }
    }
}
