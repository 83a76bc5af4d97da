/*
 * Holds one player's stars, trophies and game settings for two modes and moves them to and from a
 * profile document. Calls made during play work on the current mode, while Reset, Save and
 * LoadGameElement go through both. SetLevelStars raises a level's stars and feeds the trophy
 * counts through AddTrophyProgress, which saves the profile and announces a trophy once it is
 * earned. An announcement is shown at once or waits in a queue that ShowNextTrophyNotice empties
 * one by one. FoldModeInto merges the progress of one mode into the other.
 */
#include "shell/profiles/CMahjongPlayer.h"

#include "shell/profiles/TrophyDefinitions.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "EngineUtils.h"

#include <pugixml.hpp>

namespace
{
constexpr int32_t kDefaultLevelsCount = 120;
constexpr int32_t kDefaultLevelsInPack = 20;
// The constructor makes a star table for each of these, so StarsOf finds one for them and null for
// any other mode.
constexpr int kModes[] = {GameMode_Normal, GameMode_Relaxed};
const char* const kTrophyOfTrophies = "trophy_29";
// The trophies that count the stars of the mode, each against its own need.
const char* const kStarTrophies[] = {"trophy_1", "trophy_2", "trophy_3"};
const wchar_t* const kMissingText = L"default_text";

// Save and LoadGameElement both take their element names from here; a changed name would leave the
// progress in existing profiles unread.
std::string ModeElementName(int mode) { return GameModeToString(mode) + "_mode"; }

// Trophies whose count follows from the rest of the mode rather than adding up.
bool IsRecountedTrophy(const std::string& id)
{
    return id == kTrophyOfTrophies || std::find(std::begin(kStarTrophies), std::end(kStarTrophies), id) !=
                                          std::end(kStarTrophies);
}
} // namespace

int32_t CMahjongPlayer::ConfiguredLevelsCount(const QEL::CConfig& config)
{
    int32_t levelsCount = kDefaultLevelsCount;
    config.GetInt("levels_count", &levelsCount);
    return levelsCount;
}

CMahjongPlayer::CMahjongPlayer(GameProfileServices services) : m_Services(std::move(services))
{
    // One more than the number of levels, because levels count from 1 and index the table
    // directly: 120 levels need 121 entries, and entry 0 belongs to no level.
    m_LevelsCount = BoundLevelsCount(ConfiguredLevelsCount(m_Services.application.GetConfig())) + 1;
    for (int mode : kModes)
    {
        m_Stars[mode] = StarTable(static_cast<size_t>(m_LevelsCount), 0);
        m_Trophies[mode];
    }
}

void CMahjongPlayer::Reset()
{
    CBasePlayer::Reset();
    SetCorrupted(false);
    SetFullscreen(true);
    SetCustomCursor(true);
    m_CurrentSet = 1;
    SetName(GetText("common_default_player_name"));
    const TrophyDefinitions definitions = LoadDefinitions();
    for (int mode : kModes)
    {
        m_Stars[mode].assign(static_cast<size_t>(m_LevelsCount), 0);
        // Each mode gets its own copy of every definition, so the same trophy is counted and
        // earned separately in the two modes.
        for (const TrophyRecord& trophy : definitions.trophies)
            m_Trophies[mode][trophy.id] = trophy;
    }
    m_MaxTrophies = definitions.elementCount;
    m_FirstComicsShowed = false;
    m_FirstStart = true;
}

void CMahjongPlayer::Save(pugi::xml_document& document) const
{
    CBasePlayer::Save(document);
    pugi::xml_node mahjong = document.append_child("mahjong");
    mahjong.append_attribute("first_comics_showed").set_value(QEL::WriteProfileBool(m_FirstComicsShowed));
    mahjong.append_child("current_mode").append_attribute("value").set_value(GameModeToString(m_CurrentMode).c_str());
    pugi::xml_node config = mahjong.append_child("config");
    config.append_attribute("max_trophies").set_value(m_MaxTrophies);
    config.append_attribute("first_start").set_value(QEL::WriteProfileBool(m_FirstStart));
    config.append_attribute("current_set").set_value(m_CurrentSet);
    pugi::xml_node trophies = mahjong.append_child("trophies");
    for (int mode : kModes)
    {
        pugi::xml_node modeElement = trophies.append_child(ModeElementName(mode).c_str());
        // GetTrophies rather than m_Trophies[mode], whose operator would insert and so cannot be
        // used in a const method.
        for (const auto& [id, record] : GetTrophies(static_cast<GameMode>(mode)))
        {
            pugi::xml_node trophy = modeElement.append_child("trophy");
            trophy.append_attribute("id").set_value(id.c_str());
            trophy.append_attribute("count").set_value(record.count);
            trophy.append_attribute("need").set_value(record.need);
            trophy.append_attribute("done").set_value(QEL::WriteProfileBool(record.done));
        }
    }
    for (int mode : kModes)
    {
        pugi::xml_node modeElement = mahjong.append_child(ModeElementName(mode).c_str());
        // Runs from 0, so the entry that belongs to no level is written as well, and ids in the
        // file equal table indexes.
        for (int32_t index = 0; index < m_LevelsCount; ++index)
        {
            pugi::xml_node level = modeElement.append_child("level");
            level.append_attribute("id").set_value(index);
            level.append_attribute("stars").set_value(GetLevelStars(static_cast<GameMode>(mode), index));
        }
    }
}

void CMahjongPlayer::Load(const pugi::xml_document& document)
{
    CBasePlayer::Load(document);
    LoadGameElement(document, true);
}

void CMahjongPlayer::LoadGameElement(const pugi::xml_document& document, bool readCurrentMode)
{
    const pugi::xml_node mahjong = document.child("mahjong");
    // When false, the mode that is current stays as it was and only the progress is read.
    if (readCurrentMode)
        SetCurrentMode(GameModeFromString(mahjong.child("current_mode").attribute("value").value()));
    m_FirstComicsShowed = QEL::ReadProfileBool(mahjong, "first_comics_showed");
    const pugi::xml_node config = mahjong.child("config");
    m_MaxTrophies = QEL::ReadProfileInt(config, "max_trophies");
    m_CurrentSet = QEL::ReadProfileInt(config, "current_set");
    // Sets count from 1, the value Reset starts with.
    if (m_CurrentSet == 0)
        m_CurrentSet = 1;
    m_FirstStart = QEL::ReadProfileBool(config, "first_start");
    for (int mode : kModes)
    {
        StarTable& stars = *StarsOf(mode);
        for (const pugi::xml_node level : mahjong.child(ModeElementName(mode).c_str()).children("level"))
        {
            const int32_t index = QEL::ReadProfileInt(level, "id");
            // Levels beyond the table are dropped, as from a profile saved with a larger level
            // count: with 121 entries, id 130 is ignored. Entries that the file does not mention
            // keep their value.
            if (index >= 0 && index < m_LevelsCount)
                stars[static_cast<size_t>(index)] = QEL::ReadProfileInt(level, "stars");
        }
        TrophyMap& records = m_Trophies[mode];
        for (const pugi::xml_node trophy :
             mahjong.child("trophies").child(ModeElementName(mode).c_str()).children("trophy"))
        {
            const std::string id = trophy.attribute("id").value();
            if (id.empty())
                continue;
            // The whole record is replaced, its need included, so a need saved in the profile wins
            // over the one in the definitions.
            records[id] = {id, QEL::ReadProfileInt(trophy, "need"), QEL::ReadProfileInt(trophy, "count"),
                           QEL::ReadProfileBool(trophy, "done")};
        }
    }
}

// Answers whether there was anything to move. It neither saves the profile nor announces trophies
// that the merge completes.
bool CMahjongPlayer::FoldModeInto(GameMode from, GameMode into)
{
    StarTable* fromStars = StarsOf(from);
    StarTable* intoStars = StarsOf(into);
    // Checked before anything changes: folding a mode into itself would wipe its own stars.
    if (from == into || !fromStars || !intoStars)
        return false;
    bool moved = false;
    // The better result of each level wins and the source is emptied: {0, 3, 1} folded into {0, 2,
    // 2} leaves {0, 3, 2} and {0, 0, 0}.
    for (size_t index = 0; index < fromStars->size() && index < intoStars->size(); ++index)
    {
        moved = moved || (*fromStars)[index] != 0;
        (*intoStars)[index] = std::max((*intoStars)[index], (*fromStars)[index]);
        (*fromStars)[index] = 0;
    }
    TrophyMap& intoTrophies = m_Trophies[into];
    for (auto& [id, record] : m_Trophies[from])
    {
        if (record.count == 0 && !record.done)
            continue;
        moved = true;
        // A trophy the target lacks enters with a count of 0, so the addition below does not count
        // it twice; one it has keeps its own need.
        TrophyRecord& kept = intoTrophies.try_emplace(id, TrophyRecord{id, record.need, 0, false}).first->second;
        kept.done = kept.done || record.done;
        // What both modes counted (cells opened, hints used, packs finished) adds up; the star trophies and
        // trophy_29 are counted again below.
        if (!IsRecountedTrophy(id))
            kept.count += record.count;
        // The sum may earn what neither mode had: counts of 6 and 5 against a need of 10 give 11,
        // and the trophy is done.
        kept.done = kept.done || kept.count >= kept.need;
        // Emptied so that folding a second time adds nothing and answers false.
        record.count = 0;
        record.done = false;
    }
    // The star trophies count the stars of the mode, trophy_29 the other trophies earned: both from the
    // folded mode as it now stands.
    const auto recount = [&intoTrophies](const char* id, int32_t count) {
        if (auto found = intoTrophies.find(id); found != intoTrophies.end())
        {
            found->second.count = count;
            found->second.done = found->second.done || count >= found->second.need;
        }
    };
    // Before trophy_29, because a star trophy completed here has to be in its count.
    for (const char* id : kStarTrophies)
        recount(id, TotalStars(*intoStars));
    recount(kTrophyOfTrophies, int32_t(std::count_if(intoTrophies.begin(), intoTrophies.end(), [](const auto& entry) {
                return entry.first != kTrophyOfTrophies && entry.second.done;
            })));
    return moved;
}

StarTable* CMahjongPlayer::StarsOf(int mode)
{
    // Looked up with find, so that asking for an unknown mode does not create a table for it.
    const auto found = m_Stars.find(mode);
    return found == m_Stars.end() ? nullptr : &found->second;
}

const StarTable* CMahjongPlayer::StarsOf(int mode) const
{
    const auto found = m_Stars.find(mode);
    return found == m_Stars.end() ? nullptr : &found->second;
}

int32_t CMahjongPlayer::GetLevelsInPack() const
{
    int32_t levelsInPack = kDefaultLevelsInPack;
    m_Services.application.GetConfig().GetInt("levels_in_pack", &levelsInPack);
    // Callers divide by this number, so zero and negative settings fall back to the default.
    return levelsInPack > 0 ? levelsInPack : kDefaultLevelsInPack;
}

void CMahjongPlayer::SetLevelStars(int32_t levelIndex, int32_t stars)
{
    StarTable* table = StarsOf(m_CurrentMode);
    if (!table || levelIndex < 1 || levelIndex >= m_LevelsCount)
        return;
    // Only an improvement goes further; an equal or lower result changes no trophy and saves
    // nothing.
    if (StarsAt(*table, levelIndex) >= stars)
        return;
    (*table)[static_cast<size_t>(levelIndex)] = stars;
    const int32_t levelsInPack = GetLevelsInPack();
    // The last level of a pack advances that pack's trophy, whose numbers follow the three star
    // trophies: with 20 levels in a pack, level 20 gives trophy_4 and level 40 gives trophy_5.
    if (levelIndex % levelsInPack == 0)
        AddTrophyProgress("trophy_" + QEL::ToString(levelIndex / levelsInPack + 3), 1);
    // AddTrophyProgress adds, while these trophies need the total itself. Going from 7 stars to 9
    // without the reset would leave 16.
    for (const char* id : kStarTrophies)
        ResetTrophyProgress(id);
    // AddTrophyProgress saves and may move this profile into a slot; the table stays with the object.
    const int32_t total = TotalStars(*StarsOf(m_CurrentMode));
    for (const char* id : kStarTrophies)
        AddTrophyProgress(id, total);
    // Needed although AddTrophyProgress saves too: it returns early for trophies already done, and
    // once all of them are, this is the save that keeps the new stars.
    SaveCurrentProfile();
}

int32_t CMahjongPlayer::GetLevelStars(int32_t levelIndex) const { return GetLevelStars(m_CurrentMode, levelIndex); }

int32_t CMahjongPlayer::GetLevelStars(GameMode mode, int32_t levelIndex) const
{
    const StarTable* table = StarsOf(mode);
    return table ? StarsAt(*table, levelIndex) : 0;
}

int32_t CMahjongPlayer::GetLastCompletedLevel() const
{
    const StarTable* table = StarsOf(m_CurrentMode);
    return table ? LastCompletedLevel(*table) : 0;
}

int32_t CMahjongPlayer::GetPackStars(int32_t pack) const
{
    const StarTable* table = StarsOf(m_CurrentMode);
    return table ? PackStars(*table, pack, GetLevelsInPack()) : 0;
}

void CMahjongPlayer::ResetTrophyProgress(const std::string& id)
{
    TrophyMap& records = m_Trophies[m_CurrentMode];
    const auto found = records.find(id);
    // An earned trophy keeps its count.
    if (found != records.end() && !found->second.done)
        found->second.count = 0;
}

void CMahjongPlayer::AddTrophyProgress(const std::string& id, int32_t amount)
{
    TrophyMap& records = m_Trophies[m_CurrentMode];
    auto found = records.find(id);
    if (found == records.end())
    {
        // A profile saved before the trophy was defined has no record of it yet.
        const TrophyDefinitions definitions = LoadDefinitions();
        const TrophyRecord* definition = definitions.Find(id);
        // An id that is not defined either is ignored, with nothing saved.
        if (!definition)
            return;
        found = records.emplace(id, *definition).first;
    }
    TrophyRecord& record = found->second;
    // Done is final: the count stops here and the notice is not given twice.
    if (record.done)
        return;
    record.count += amount;
    if (record.count >= record.need)
    {
        // Set before the nested call, which is what ends the recursion: when trophy_29 itself is
        // completed, the call for trophy_29 finds it done and returns. If this trophy completes
        // trophy_29, the notice of trophy_29 comes first.
        record.done = true;
        AddTrophyProgress(kTrophyOfTrophies, 1);
        NotifyTrophy(record);
    }
    SaveCurrentProfile();
}

void CMahjongPlayer::NotifyTrophy(const TrophyRecord& record)
{
    // A trophy without a description of its own is still earned and saved, only not announced.
    if (record.id.empty() ||
        GetText(TrophyTextKey(m_Services.application.GetConfig(), record.id, "_description")) == kMissingText)
        return;
    // With no busy check supplied, the notice is shown straight away.
    if (m_Services.isTrophyNoticeShown && m_Services.isTrophyNoticeShown())
    {
        m_NoticeQueue.push(record);
        return;
    }
    ShowNotice(record.id);
}

void CMahjongPlayer::ShowNextTrophyNotice()
{
    if (m_NoticeQueue.empty())
        return;
    // Copied, since pop destroys the element that front refers to.
    const TrophyRecord record = m_NoticeQueue.front();
    m_NoticeQueue.pop();
    ShowNotice(record.id);
}

void CMahjongPlayer::ShowNotice(const std::string& id)
{
    if (m_Services.showTrophyNotice)
        m_Services.showTrophyNotice(id);
}

const TrophyRecord* CMahjongPlayer::FindTrophy(const std::string& id) const
{
    const TrophyMap& records = GetTrophies(m_CurrentMode);
    const auto found = records.find(id);
    return found == records.end() ? nullptr : &found->second;
}

const CMahjongPlayer::TrophyMap& CMahjongPlayer::GetTrophies(GameMode mode) const
{
    // Static, so that the reference returned for an unknown mode stays valid after the call.
    static const TrophyMap kNone;
    const auto found = m_Trophies.find(mode);
    return found == m_Trophies.end() ? kNone : found->second;
}

TrophyDefinitions CMahjongPlayer::LoadDefinitions() const
{
    QEL::CGameApplication& application = m_Services.application;
    return LoadTrophyDefinitions(application.GetResourceManager(), TrophyDefinitionsPath(application.GetConfig()));
}

std::wstring CMahjongPlayer::GetText(const std::string& key) const
{
    return m_Services.application.GetLocalization().GetText(key);
}

// Saves the player the manager holds as current, whichever object this is called on.
void CMahjongPlayer::SaveCurrentProfile() { m_Services.application.GetPlayersManager().SaveCurrent(); }

CMahjongPlayer* GetCurrentGamePlayer(QEL::CGameApplication& application)
{
    // Null when there is no current player or when it is of another type.
    return dynamic_cast<CMahjongPlayer*>(application.GetPlayersManager().GetCurrentPlayer());
}
