#pragma once
// A game profile: the play mode, the first-comics and first-start flags, the tile set, the stars of every
// level in each mode and the trophies of each mode with their progress, and the queue of trophy notices
// waiting for the notice window. Both games keep their progress in it (the nonograms profile derives from it).

#include "shell/profiles/GameMode.h"
#include "shell/profiles/GameProfileServices.h"
#include "shell/profiles/LevelStars.h"
#include "shell/profiles/TrophyRecord.h"

#include "CBasePlayer.h"

#include <algorithm>
#include <map>
#include <queue>
#include <string>

namespace QEL
{
class CConfig;
}
struct TrophyDefinitions;

class CMahjongPlayer : public QEL::CBasePlayer
{
  public:
    using TrophyMap = std::map<std::string, TrophyRecord>;

    // Sizes the star tables from the configuration's `levels_count` (bounded, see BoundLevelsCount) + 1.
    explicit CMahjongPlayer(GameProfileServices services);
    // The configuration's `levels_count` as it stands, or the default when it is missing.
    static int32_t ConfiguredLevelsCount(const QEL::CConfig& config);

    // Created, full screen, custom cursor, volumes 50, tile set 1, the localised default name, no stars, the
    // defined trophies fresh in both modes, first comics not shown, first start; the mode is kept.
    void Reset() override;
    // The `system` element, then the `mahjong` element.
    void Save(pugi::xml_document& document) const override;
    void Load(const pugi::xml_document& document) override;

    virtual GameMode GetCurrentMode() const { return m_CurrentMode; }
    virtual void SetCurrentMode(GameMode mode) { m_CurrentMode = mode; }
    virtual bool GetFirstComicsShowed() const { return m_FirstComicsShowed; }
    virtual void SetFirstComicsShowed(bool showed) { m_FirstComicsShowed = showed; }
    virtual bool GetFirstStart() const { return m_FirstStart; }
    virtual void SetFirstStart(bool firstStart) { m_FirstStart = firstStart; }
    virtual int32_t GetCurrentSet() const { return m_CurrentSet; }
    virtual void SetCurrentSet(int32_t set) { m_CurrentSet = set; }

    // Keeps the best result of a level in the current mode and advances the pack and star trophies; indexes
    // outside 1 to levels count - 1 (such as the editor's test level) are ignored.
    void SetLevelStars(int32_t levelIndex, int32_t stars);
    // 0 for an index outside the table.
    int32_t GetLevelStars(int32_t levelIndex) const;
    int32_t GetLevelStars(GameMode mode, int32_t levelIndex) const;
    int32_t GetLastCompletedLevel() const;
    // Pack counted from 0.
    int32_t GetPackStars(int32_t pack) const;
    int32_t GetLevelsCount() const { return m_LevelsCount; }

    // In the current mode: progress back to 0 unless the trophy is done.
    void ResetTrophyProgress(const std::string& id);
    // In the current mode: a trophy that is not done advances, and completes (counting toward trophy_29 and
    // showing its notice) once it reaches its need; the profile is saved. An id that the definitions do not
    // list is ignored, so an undefined trophy never counts as done.
    void AddTrophyProgress(const std::string& id, int32_t amount);
    // Shows the trophy's notice, or queues it while another notice is shown; nothing for a trophy without a
    // description text.
    void NotifyTrophy(const TrophyRecord& record);
    // The notice window has hidden: the next waiting notice, if any.
    void ShowNextTrophyNotice();
    size_t GetWaitingNoticeCount() const { return m_NoticeQueue.size(); }

    // The trophy's record in the current mode; null when the profile holds none.
    const TrophyRecord* FindTrophy(const std::string& id) const;
    const TrophyMap& GetTrophies(GameMode mode) const;
    int32_t GetMaxTrophies() const { return m_MaxTrophies; }

  protected:
    // The game's element; the nonograms profile keeps its mode out of the file.
    void LoadGameElement(const pugi::xml_document& document, bool readCurrentMode);
    // Moves one mode's progress into the other: each level keeps its better stars, counted trophies add up,
    // the star trophies and trophy_29 are counted again, and the first mode is left empty. True when it held
    // any progress.
    bool FoldModeInto(GameMode from, GameMode into);

  private:
    StarTable* StarsOf(int mode);
    const StarTable* StarsOf(int mode) const;
    std::wstring GetText(const std::string& key) const;
    // The game's trophy list.
    TrophyDefinitions LoadDefinitions() const;
    int32_t GetLevelsInPack() const;
    void ShowNotice(const std::string& id);
    void SaveCurrentProfile();

    GameProfileServices m_Services;
    GameMode m_CurrentMode = GameMode_Relaxed;
    bool m_FirstComicsShowed = false;
    bool m_FirstStart = true;
    int32_t m_CurrentSet = 1;
    std::map<int, StarTable> m_Stars;
    int32_t m_LevelsCount = 0;
    std::map<int, TrophyMap> m_Trophies;
    int32_t m_MaxTrophies = 0;
    std::queue<TrophyRecord> m_NoticeQueue;
};

// The current profile as a game profile; null while the slots hold no game profiles.
CMahjongPlayer* GetCurrentGamePlayer(QEL::CGameApplication& application);
