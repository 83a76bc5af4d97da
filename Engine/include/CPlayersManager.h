#pragma once
// The seven player profile slots, the default profile used while no slot is chosen, the current index, and
// the profile files in the save folder: "players.dat" (the current index, plain XML) and one scrambled file
// "player_<i>.dat" per slot with its side file (see ProfileFiles.h).

#include "CBasePlayer.h"
#include "ProfileFiles.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QEL
{
class CConfig;
class CLog;
class IFileSystem;

class CPlayersManager
{
  public:
    using ProfileFactory = std::function<std::unique_ptr<CBasePlayer>()>;
    // Applies a profile's full-screen flag, cursor and volumes to the running program.
    using SettingsApplier = std::function<void(CBasePlayer& player)>;

    static constexpr int32_t kSlotCount = 7;

    // The file system is asked for at each use, since the application makes it after this manager.
    CPlayersManager(std::function<IFileSystem&()> fileSystem, const CConfig& config);

    // Fills the seven slots (not created, indexes 0 to 6) and the default profile (index -1, created, reset,
    // no name) with profiles of the game's class; later new profiles come from the same factory.
    void CreatePlayers(ProfileFactory factory);

    // The save folder: application data + "/publisher" (when given) + "/company/product/".
    void InitPaths(const std::string& company, const std::string& product, const std::string& publisher);
    // The folder the profiles go to when the configuration names none of the three: the game's own name. The
    // engine knows no game's name, so it keeps a plain one until the game hands its in.
    void SetFallbackSaveFolder(std::string name) { m_FallbackSaveFolder = std::move(name); }
    // Completes a save that a crash interrupted, then reads every slot's file on its own; when no profile file
    // exists at all, `use_default_player` decides between a reset slot 0 and the default profile. Then applies
    // the current profile's settings. A file that is there but cannot be read is reported and its slot stays
    // taken for the run: no new profile is given that slot and no save touches its files.
    void LoadAll();
    // PostLoad on every slot profile.
    void PostLoadAll();
    void LoadPlayersList();
    bool SavePlayersList();
    // The players list and every created profile, with the removal of the files of slots that DeletePlayer
    // freed, as one step that a crash cannot split (see CommitProfileFiles). False when it failed.
    bool SaveAll();
    // The players list and the current profile, unsynced (see WriteProfileFile). While the default profile is
    // in use nothing is written: no profile exists before the player names one, and AddPlayer carries the
    // default profile's settings into the first.
    bool SaveCurrent();

    // The profile at the current index, or the default profile at -1.
    CBasePlayer* GetCurrentPlayer();
    const CBasePlayer* GetCurrentPlayer() const;
    // Null outside 0 to 6.
    CBasePlayer* GetPlayer(int32_t slot);
    CBasePlayer* GetDefaultPlayer() { return m_DefaultPlayer.get(); }
    int32_t GetSlotCount() const { return kSlotCount; }
    int32_t GetCreatedCount() const;
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    // A created slot, or -1 for the default profile; anything else is refused.
    bool SetCurrentIndex(int32_t index);

    // A fresh profile in the first free slot with the name (and the current profile's volumes, full screen and
    // cursor, the default profile's included), made current; every profile is saved. False when all seven
    // slots are taken.
    bool AddPlayer(const std::wstring& name);
    // Frees a created slot; the later profiles move down one place, the current index follows its profile
    // where it can (-1 once no profile is left); every profile is saved.
    bool DeletePlayer(int32_t slot);
    // True when a created profile bears the name, ignoring the case of ASCII and Cyrillic letters; with
    // skipCurrent the current profile is not compared.
    bool IsNameExists(bool skipCurrent, const std::wstring& name) const;
    static std::wstring ToLowerCyrillic(std::wstring text);

    void ApplyCurrentSettings();
    void SetSettingsApplier(SettingsApplier applier) { m_SettingsApplier = std::move(applier); }
    // Called between the steps of every profile file write; tests stop the process there.
    void SetWriteHook(ProfileWriteHook hook) { m_WriteHook = std::move(hook); }
    // SaveAll waits for its files to reach the disk, so that a power loss keeps them too (on by default; a
    // crash or kill of the program cannot split or lose a save either way).
    void SetSyncedSaves(bool synced) { m_SyncedSaves = synced; }
    // The file layer the profiles are read and written through from now on (tests put a failing one there).
    void SetFileSystem(std::function<IFileSystem&()> fileSystem) { m_FileSystem = std::move(fileSystem); }
    // Where failures are reported besides the console; the console alone while none is set.
    void SetLog(CLog* log) { m_Log = log; }

    const std::wstring& GetSaveFolder() const { return m_SaveFolder; }
    const std::wstring& GetPlayersListPath() const { return m_PlayersListPath; }
    std::wstring GetPlayerFilePath(int32_t slot) const;
    // A slot whose file is there but could not be read at the load.
    bool IsSlotUnreadable(int32_t slot) const { return m_UnreadableSlots.count(slot) != 0; }
    // The unreadable slots that the player has not been told of yet; each is given once a run.
    std::vector<int32_t> TakeUntoldUnreadableSlots();
    // The slots whose player file was gone at the load, its side file left; each is given once.
    std::vector<int32_t> TakeUntoldMissingSlots();
    // A damaged profile whose name could not be read from its file either: it is known by its file alone.
    bool IsNameLost(int32_t slot) const { return m_NamelessSlots.count(slot) != 0; }
    // The players list was damaged or missing, or named no profile, beside two profiles or more: who plays was
    // not known at the load.
    bool IsPlayersListDamaged() const { return m_PlayersListDamaged; }
    void ClearPlayersListDamaged() { m_PlayersListDamaged = false; }

    // A save failed and none has worked since: what changed since the last good save is not kept.
    bool HasUnsavedChanges() const { return m_SaveFailureReported; }
    SaveFailureReason GetSaveFailureReason() const { return m_SaveFailureReason; }
    // True once for each failure that follows a save that worked (or the first of the run), so that the
    // player is told then and not at every later save.
    bool TakeUnseenSaveFailure() { return std::exchange(m_SaveFailureUnseen, false); }

  private:
    void LoadSlot(int32_t slot, const StoredProfile& stored);
    // Marks the list damaged when it did not name a profile that the folder holds, telling the console.
    void CheckPlayersList();
    // Every top-level element that a profile of the game's class writes is in the document.
    bool HoldsEveryProfileRoot(const pugi::xml_document& document) const;
    // Records the player file's true length in its side file, telling the console.
    void MendSideFile(int32_t slot, int32_t storedLength);
    bool WriteSlot(int32_t slot, bool synced);
    bool WritePlayersList(bool synced);
    std::string PlayersListDocument() const;
    static std::string ProfileDocument(const CBasePlayer& profile);
    // Free and not held by an unreadable file.
    int32_t FirstFreeSlot() const;
    int32_t FirstCreatedSlot() const;
    // A current index that names no created slot becomes the first created slot, else -1.
    void NormaliseCurrentIndex();
    std::unique_ptr<CBasePlayer> MakeProfile(int32_t index) const;
    static std::wstring Lowered(const std::wstring& name);
    std::wstring PlayerFileName(int32_t slot) const;
    std::vector<std::wstring> ProfileFileNames() const;
    // Answers whether the save succeeded; a failure is reported once until a save succeeds again.
    bool NoteSave(bool saved);
    void ReportError(const std::string& text) const;
    static std::vector<int32_t> TakeSlots(std::set<int32_t>& slots);

    std::function<IFileSystem&()> m_FileSystem;
    const CConfig& m_Config;
    int32_t m_CurrentIndex = -1;
    std::wstring m_SaveFolder;
    std::string m_FallbackSaveFolder = "Saved games";
    std::wstring m_PlayersListPath;
    std::vector<std::unique_ptr<CBasePlayer>> m_Slots;
    bool m_UseDefaultPlayer = false;
    std::unique_ptr<CBasePlayer> m_DefaultPlayer;
    ProfileFactory m_Factory;
    SettingsApplier m_SettingsApplier;
    ProfileWriteHook m_WriteHook;
    // Slots whose files DeletePlayer left without a profile; removed by the next SaveAll that succeeds.
    std::set<int32_t> m_FreedSlots;
    std::set<int32_t> m_UnreadableSlots;
    std::set<int32_t> m_UntoldUnreadableSlots;
    std::set<int32_t> m_UntoldMissingSlots;
    std::set<int32_t> m_NamelessSlots;
    CLog* m_Log = nullptr;
    bool m_SaveFailureReported = false;
    bool m_SaveFailureUnseen = false;
    SaveFailureReason m_SaveFailureReason = SaveFailureReason::Other;
    bool m_PlayersListDamaged = false;
    bool m_SyncedSaves = true;
};
} // namespace QEL
