/*
 * Keeps the player profiles in a fixed number of slots, plus a default profile that stands in
 * while the current index is -1. InitPaths has to set the folder before LoadAll or a save. LoadAll
 * first completes an interrupted save, then reads the slot files and settles who plays. Adding or
 * deleting a player changes the slots in memory and then writes them as one commit through
 * SaveAll, while SaveCurrent writes just the list and one slot. Slots with unreadable files are
 * remembered, so that neither new nor moved profiles land on them.
 */
#include "CPlayersManager.h"

#include "CConfig.h"
#include "CLog.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "IFileSystem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cwctype>

namespace QEL
{
namespace
{
const wchar_t* const kPlayersListName = L"players.dat";

class StringWriter : public pugi::xml_writer
{
  public:
    // Appends, because the document may arrive in several chunks.
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

std::string Serialise(const pugi::xml_document& document)
{
    StringWriter writer;
    document.save(writer);
    return writer.text;
}
} // namespace

// The file system comes as a function that is called anew at each use, so none has to exist yet at
// construction.
CPlayersManager::CPlayersManager(std::function<IFileSystem&()> fileSystem, const CConfig& config)
    : m_FileSystem(std::move(fileSystem)), m_Config(config)
{
    // Until the game installs its own class, plain profiles keep every slot usable.
    CreatePlayers([] { return std::make_unique<CBasePlayer>(); });
}

// Throws away all profiles held so far, so pointers from GetPlayer or GetCurrentPlayer end here.
// The default profile comes from the same factory, with index -1, and lives outside the slots.
void CPlayersManager::CreatePlayers(ProfileFactory factory)
{
    m_Factory = std::move(factory);
    m_Slots.clear();
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        m_Slots.push_back(MakeProfile(slot));
    m_DefaultPlayer = MakeProfile(-1);
    m_DefaultPlayer->SetCreated(true);
    m_DefaultPlayer->Reset();
    m_DefaultPlayer->SetName(L"");
    m_CurrentIndex = -1;
    m_FreedSlots.clear();
    m_UnreadableSlots.clear();
}

std::unique_ptr<CBasePlayer> CPlayersManager::MakeProfile(int32_t index) const
{
    std::unique_ptr<CBasePlayer> profile = m_Factory();
    // Set here whatever the factory returns: a slot counts as free until Reset, Load or SetCreated
    // says otherwise.
    profile->SetCreated(false);
    profile->SetIndex(index);
    return profile;
}

// Reads m_FallbackSaveFolder at the moment of the call, so a later change to it has no effect on
// the paths.
void CPlayersManager::InitPaths(const std::string& company, const std::string& product, const std::string& publisher)
{
    m_SaveFolder = GetSaveDirectory(company, product, publisher, m_FallbackSaveFolder);
    m_PlayersListPath = m_SaveFolder + kPlayersListName;
}

std::wstring CPlayersManager::PlayerFileName(int32_t slot) const { return L"player_" + ToWString(slot) + L".dat"; }

std::wstring CPlayersManager::GetPlayerFilePath(int32_t slot) const { return m_SaveFolder + PlayerFileName(slot); }

// Names without the folder: the list, then two files for each slot. Recovery is given these names,
// so a new kind of file in the commit belongs here too.
std::vector<std::wstring> CPlayersManager::ProfileFileNames() const
{
    std::vector<std::wstring> names{kPlayersListName};
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        names.push_back(PlayerFileName(slot));
        names.push_back(PlayerFileName(slot) + L".size");
    }
    return names;
}

void CPlayersManager::ReportError(const std::string& text) const
{
    if (m_Log)
        m_Log->Error(text);
    else
        ConsoleError(text);
}

// Reports the first failure of a run only. Fail, fail, success, fail gives a report for the first
// and the last, because a success rearms it. Returns its argument, so callers can wrap a save in
// it.
bool CPlayersManager::NoteSave(bool saved)
{
    const int error = TakeProfileWriteError();
    // Saves follow every move of a game: a full disk would otherwise fill the console, the log and the screen.
    if (!saved && !m_SaveFailureReported)
    {
        m_SaveFailureReason = ClassifyWriteError(error);
        m_SaveFailureUnseen = true;
        ReportError("Player profiles not saved - " + WideToUtf8(m_SaveFolder));
    }
    m_SaveFailureReported = !saved;
    return saved;
}

// Slots are not emptied first: one whose file isn't opened keeps the profile it already holds.
void CPlayersManager::LoadAll()
{
    // Comes before any read, or the slots could be loaded from a half-finished save.
    if (!RecoverProfileCommit(m_FileSystem(), m_SaveFolder, ProfileFileNames()))
        ReportError("Interrupted save of the player profiles not completed - " + WideToUtf8(m_SaveFolder));
    RemoveReplaceLeftover(m_FileSystem(), m_PlayersListPath);
    std::vector<StoredProfile> stored;
    bool anyProfileFile = false;
    m_UnreadableSlots.clear();
    m_UntoldUnreadableSlots.clear();
    m_UntoldMissingSlots.clear();
    m_NamelessSlots.clear();
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        stored.push_back(ReadProfileFile(m_FileSystem(), GetPlayerFilePath(slot)));
        const StoredProfile& read = stored.back();
        if (read.unreadable)
        {
            ReportError("Player profile not read, kept as it is - " + WideToUtf8(GetPlayerFilePath(slot)) + " (" +
                        read.readError + ")");
            m_UnreadableSlots.insert(slot);
            m_UntoldUnreadableSlots.insert(slot);
        }
        else if (read.missing)
        {
            // The side file alone keeps nothing of the player; removed, it is told once.
            ReportError("Player profile missing beside its size file - " + WideToUtf8(GetPlayerFilePath(slot)));
            m_UntoldMissingSlots.insert(slot);
            m_FileSystem().DeleteFile(GetPlayerFilePath(slot) + L".size");
        }
        // An unreadable file counts as present. Otherwise the branch for a first start could make
        // slot 0 a default player on top of it.
        anyProfileFile = anyProfileFile || read.opened || read.unreadable;
    }
    if (anyProfileFile)
    {
        LoadPlayersList();
        for (int32_t slot = 0; slot < kSlotCount; ++slot)
            if (stored[static_cast<size_t>(slot)].opened)
                LoadSlot(slot, stored[static_cast<size_t>(slot)]);
        // Must run before NormaliseCurrentIndex, which replaces a bad index and so would hide that
        // the list named nobody.
        CheckPlayersList();
        NormaliseCurrentIndex();
    }
    else
    {
        m_PlayersListDamaged = false;
        m_UseDefaultPlayer = false;
        m_Config.GetBool("use_default_player", &m_UseDefaultPlayer);
        if (m_UseDefaultPlayer)
        {
            // Reset marks slot 0 as created, which makes it a valid current profile; its name is
            // still unset.
            m_Slots[0]->Reset();
            m_CurrentIndex = 0;
        }
        else
            m_CurrentIndex = -1;
    }
    ApplyCurrentSettings();
}

// Ends in one of three ways: loaded, loaded with the side file written anew, or reset to default
// values and marked corrupted.
void CPlayersManager::LoadSlot(int32_t slot, const StoredProfile& stored)
{
    CBasePlayer& profile = *m_Slots[static_cast<size_t>(slot)];
    pugi::xml_document document;
    const bool parsed = static_cast<bool>(document.load_buffer(stored.document.data(), stored.document.size()));
    // The side file guards against a cut-off file. A document that parses whole and holds every top-level
    // element the profile writes is not cut off, whatever the side file says: it keeps the player's progress.
    if (parsed && (stored.lengthMatches || HoldsEveryProfileRoot(document)))
    {
        profile.Load(document);
        if (!stored.lengthMatches)
            MendSideFile(slot, stored.storedLength);
        return;
    }
    ConsoleLog("File is corrupted! " + WideToUtf8(GetPlayerFilePath(slot)));
    // Reset also marks the profile as created, so the damaged slot stays taken and still counts as
    // a player.
    profile.Reset();
    profile.SetCorrupted(true);
    // The parser keeps what it read before the damage, so the name often survives.
    const pugi::xml_attribute name = document.child("system").child("name").attribute("value");
    if (name)
        profile.SetName(Utf8ToWide(name.value()));
    else
        m_NamelessSlots.insert(slot);
}

// Saves the default profile to learn which top-level elements the game's class writes, then looks
// for each by name; their contents aren't compared. This catches a file cut exactly between two
// such elements, which still parses.
bool CPlayersManager::HoldsEveryProfileRoot(const pugi::xml_document& document) const
{
    pugi::xml_document written;
    m_DefaultPlayer->Save(written);
    for (const pugi::xml_node root : written.children())
        if (root.type() == pugi::node_element && !document.child(root.name()))
            return false;
    return true;
}

// The profile is already loaded at this point, so a failure is reported but changes nothing for
// the player.
void CPlayersManager::MendSideFile(int32_t slot, int32_t storedLength)
{
    const std::string path = WideToUtf8(GetPlayerFilePath(slot));
    if (WriteSideFile(m_FileSystem(), GetPlayerFilePath(slot), storedLength, m_SyncedSaves))
        ConsoleLog("Size file of a whole player profile did not match, written anew - " + path);
    else
        ReportError("Size file of a whole player profile did not match and could not be written anew - " + path);
}

std::vector<int32_t> CPlayersManager::TakeUntoldUnreadableSlots() { return TakeSlots(m_UntoldUnreadableSlots); }

std::vector<int32_t> CPlayersManager::TakeUntoldMissingSlots() { return TakeSlots(m_UntoldMissingSlots); }

// Hands the slots over in ascending order and empties the set, so each is told once.
// m_UnreadableSlots is separate and stays filled, since saves still have to avoid those slots.
std::vector<int32_t> CPlayersManager::TakeSlots(std::set<int32_t>& slots)
{
    std::vector<int32_t> taken(slots.begin(), slots.end());
    slots.clear();
    return taken;
}

// Runs for free slots as well, but not for the default profile.
void CPlayersManager::PostLoadAll()
{
    for (auto& profile : m_Slots)
        profile->PostLoad();
}

void CPlayersManager::LoadPlayersList()
{
    std::string bytes;
    // On a failed read the current index keeps its earlier value; CheckPlayersList and
    // NormaliseCurrentIndex deal with it afterwards.
    m_PlayersListDamaged = ReadExistingFile(m_FileSystem(), m_PlayersListPath, bytes) != FileReadResult::Read;
    if (m_PlayersListDamaged)
        return;
    pugi::xml_document document;
    const bool parsed = static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node list = document.child("config");
    m_PlayersListDamaged = !parsed || !list.attribute("current_player");
    // A missing attribute reads as 0, which looks like a valid slot; the damage flag set above
    // tells the two apart.
    m_CurrentIndex = ReadProfileInt(document.document_element(), "current_player");
}

void CPlayersManager::CheckPlayersList()
{
    // A list that names no profile of the folder cannot say who plays either. With one profile there is no one
    // else to ask about.
    const bool namesProfile = m_CurrentIndex >= 0 && m_CurrentIndex < kSlotCount &&
                              m_Slots[static_cast<size_t>(m_CurrentIndex)]->IsCreated();
    // With profiles in slots 0 and 1 and a list naming 4, the flag is set. With a single profile
    // it is cleared, even for an unreadable list, and NormaliseCurrentIndex picks that profile.
    m_PlayersListDamaged = GetCreatedCount() > 1 && (m_PlayersListDamaged || !namesProfile);
    if (m_PlayersListDamaged)
        ReportError("Players list damaged, the player is asked who plays - " + WideToUtf8(m_PlayersListPath));
}

bool CPlayersManager::SavePlayersList() { return NoteSave(WritePlayersList(true)); }

std::string CPlayersManager::PlayersListDocument() const
{
    pugi::xml_document document;
    document.append_child("config").append_attribute("current_player").set_value(m_CurrentIndex);
    return Serialise(document);
}

std::string CPlayersManager::ProfileDocument(const CBasePlayer& profile)
{
    pugi::xml_document document;
    profile.Save(document);
    return Serialise(document);
}

// Reports nothing itself. The callers pass the result through NoteSave, so that a save of several
// files counts as one.
bool CPlayersManager::WritePlayersList(bool synced)
{
    return ReplaceFileSafely(m_FileSystem(), m_PlayersListPath, PlayersListDocument(), synced);
}

bool CPlayersManager::WriteSlot(int32_t slot, bool synced)
{
    const std::string document = ProfileDocument(*m_Slots[static_cast<size_t>(slot)]);
    return WriteProfileFile(m_FileSystem(), GetPlayerFilePath(slot), document, m_WriteHook, synced);
}

// Collects the list and all slot changes first and commits them together. Returns false if the
// commit fails; the profiles in memory keep their new state.
bool CPlayersManager::SaveAll()
{
    // A deleted profile moves the later ones down a slot each: written one by one, a crash would leave a
    // profile in two slots, or in none.
    std::vector<ProfileFileChange> changes{{kPlayersListName, false, PlayersListDocument()}};
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const CBasePlayer& profile = *m_Slots[static_cast<size_t>(slot)];
        // An unreadable file is left alone. A free slot matters only if a deletion freed it;
        // otherwise it has no file to remove.
        if (IsSlotUnreadable(slot) || (!profile.IsCreated() && m_FreedSlots.count(slot) == 0))
            continue;
        const std::wstring name = PlayerFileName(slot);
        if (!profile.IsCreated())
        {
            changes.push_back({name, true, {}});
            changes.push_back({name + L".size", true, {}});
            continue;
        }
        const std::string stored = EncodeProfileBytes(ProfileDocument(profile));
        // The stored length is that of the encoded bytes, not of the XML text.
        changes.push_back({name + L".size", false, EncodeStoredLength(static_cast<int32_t>(stored.size()))});
        changes.push_back({name, false, stored});
    }
    if (!NoteSave(CommitProfileFiles(m_FileSystem(), m_SaveFolder, changes, m_WriteHook, m_SyncedSaves)))
        return false;
    for (int32_t slot : m_FreedSlots)
        if (!m_Slots[static_cast<size_t>(slot)]->IsCreated())
            DeleteProfileFile(m_FileSystem(), GetPlayerFilePath(slot));
    // Reached only after a successful commit, so after a failure the next SaveAll tries the same
    // deletions again.
    m_FreedSlots.clear();
    return true;
}

bool CPlayersManager::SaveCurrent()
{
    // Nothing is written for the default profile: a player who has not named a profile yet gets none behind
    // their back. What changed on it passes to the first profile added.
    if (m_CurrentIndex < 0 || m_CurrentIndex >= kSlotCount)
        return true;
    // The game has been changing this profile; it is the player's now.
    m_Slots[static_cast<size_t>(m_CurrentIndex)]->SetCreated(true);
    // Called after every step of trophy progress, several times a move: syncing would stall the frame.
    const bool listWritten = WritePlayersList(false);
    // The list's result is already known, so the slot is written even when the list failed, and
    // NoteSave sees a single outcome.
    return NoteSave(WriteSlot(m_CurrentIndex, false) && listWritten);
}

// Never null: any index outside the slots gives the default profile. The manager keeps ownership.
CBasePlayer* CPlayersManager::GetCurrentPlayer()
{
    if (m_CurrentIndex >= 0 && m_CurrentIndex < kSlotCount)
        return m_Slots[static_cast<size_t>(m_CurrentIndex)].get();
    return m_DefaultPlayer.get();
}

const CBasePlayer* CPlayersManager::GetCurrentPlayer() const
{
    return const_cast<CPlayersManager*>(this)->GetCurrentPlayer();
}

// Null only for a slot out of range. A free slot gives its unused profile, so callers still have
// to ask IsCreated.
CBasePlayer* CPlayersManager::GetPlayer(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return m_Slots[static_cast<size_t>(slot)].get();
}

int32_t CPlayersManager::GetCreatedCount() const
{
    return static_cast<int32_t>(
        std::count_if(m_Slots.begin(), m_Slots.end(), [](const auto& profile) { return profile->IsCreated(); }));
}

// Accepts -1 for the default profile or a created slot; otherwise returns false and leaves the
// index alone. It neither saves nor applies the settings.
bool CPlayersManager::SetCurrentIndex(int32_t index)
{
    if (index != -1 && (index < 0 || index >= kSlotCount || !m_Slots[static_cast<size_t>(index)]->IsCreated()))
        return false;
    m_CurrentIndex = index;
    return true;
}

// Passes over unreadable slots, whose files a new profile would overwrite. Gives -1 when nothing
// is free.
int32_t CPlayersManager::FirstFreeSlot() const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (!m_Slots[static_cast<size_t>(slot)]->IsCreated() && !IsSlotUnreadable(slot))
            return slot;
    return -1;
}

int32_t CPlayersManager::FirstCreatedSlot() const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (m_Slots[static_cast<size_t>(slot)]->IsCreated())
            return slot;
    return -1;
}

// Keeps a valid index, else takes the lowest created slot, or -1 and with it the default profile
// if there is none.
void CPlayersManager::NormaliseCurrentIndex()
{
    const bool namesCreatedSlot = m_CurrentIndex >= 0 && m_CurrentIndex < kSlotCount &&
                                  m_Slots[static_cast<size_t>(m_CurrentIndex)]->IsCreated();
    if (!namesCreatedSlot)
        m_CurrentIndex = FirstCreatedSlot();
}

// Doesn't look for duplicate names; IsNameExists answers that beforehand. A false result means no
// free slot or a failed save, and in the second case the player has still been added and made
// current.
bool CPlayersManager::AddPlayer(const std::wstring& name)
{
    const int32_t slot = FirstFreeSlot();
    if (slot < 0)
    {
        ConsoleError("No free slot for another player profile");
        return false;
    }
    std::unique_ptr<CBasePlayer> profile = MakeProfile(slot);
    profile->Reset();
    profile->SetName(name);
    // From the default profile too: what a player set before naming a profile is theirs.
    const CBasePlayer& current = *GetCurrentPlayer();
    // Copied before m_CurrentIndex moves to the new slot, after which GetCurrentPlayer would
    // return the new profile itself.
    profile->SetMusicVolume(current.GetMusicVolume());
    profile->SetSoundVolume(current.GetSoundVolume());
    profile->SetFullscreen(current.IsFullscreen());
    profile->SetCustomCursor(current.IsCustomCursor());
    m_Slots[static_cast<size_t>(slot)] = std::move(profile);
    m_FreedSlots.erase(slot);
    m_CurrentIndex = slot;
    return SaveAll();
}

// Say slots 0, 1 and 2 are created, 2 is current and 1 is deleted. The profile from 2 moves to 1,
// the current index follows it to 1, and slot 2 is noted as freed so that SaveAll removes its
// files.
bool CPlayersManager::DeletePlayer(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount || !m_Slots[static_cast<size_t>(slot)]->IsCreated())
        return false;
    // Taken before anything changes; compared at the end, it shows which slots lost their profile.
    std::vector<bool> createdBefore;
    for (const auto& profile : m_Slots)
        createdBefore.push_back(profile->IsCreated());
    const bool currentDeleted = m_CurrentIndex == slot;
    // Remembered by address, since the swaps below move the owning pointers but not the profiles
    // themselves.
    const CBasePlayer* current = currentDeleted ? nullptr : GetCurrentPlayer();
    m_Slots[static_cast<size_t>(slot)]->SetCreated(false);
    // The freed profile moves to the end and the later ones down, past the slots of unreadable files, which
    // keep their place.
    std::vector<size_t> movable;
    for (int32_t position = slot; position < kSlotCount; ++position)
        if (!IsSlotUnreadable(position))
            movable.push_back(static_cast<size_t>(position));
    // Neighbour swaps carry the freed profile to the end and keep the others in order. With slot 2
    // unreadable, deleting 1 brings the profile from 3 straight to 1.
    for (size_t step = 0; step + 1 < movable.size(); ++step)
        std::swap(m_Slots[movable[step]], m_Slots[movable[step + 1]]);
    for (int32_t position = 0; position < kSlotCount; ++position)
    {
        // Each profile stores its own slot number, which the swaps have made stale.
        m_Slots[static_cast<size_t>(position)]->SetIndex(position);
        if (m_Slots[static_cast<size_t>(position)].get() == current)
            m_CurrentIndex = position;
    }
    // In place of the deleted current profile: the one that moved into its slot, else the one before it.
    if (currentDeleted)
        while (m_CurrentIndex > 0 && !m_Slots[static_cast<size_t>(m_CurrentIndex)]->IsCreated())
            --m_CurrentIndex;
    // Also covers the default profile having been current: its index -1 gives way to the first
    // created slot.
    NormaliseCurrentIndex();
    for (int32_t position = 0; position < kSlotCount; ++position)
        if (createdBefore[static_cast<size_t>(position)] && !m_Slots[static_cast<size_t>(position)]->IsCreated())
            m_FreedSlots.insert(position);
    return SaveAll();
}

// The main capitals lie 0x20 below their small letters, the group before them 0x50: 0x0410 becomes
// 0x0430, and 0x0401 becomes 0x0451.
std::wstring CPlayersManager::ToLowerCyrillic(std::wstring text)
{
    for (wchar_t& character : text)
    {
        if (character >= 0x0410 && character <= 0x042F)
            character = static_cast<wchar_t>(character + 0x20);
        else if (character >= 0x0400 && character <= 0x040F)
            character = static_cast<wchar_t>(character + 0x50); // Ё and the other capitals before А
    }
    return text;
}

std::wstring CPlayersManager::Lowered(const std::wstring& name)
{
    std::wstring lowered = name;
    for (wchar_t& character : lowered)
    {
        // What towlower lowers depends on the locale. Its results fall outside the capital ranges
        // tested below, so no letter is shifted twice.
        character = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(character)));
        // The accented capitals that names may hold; the C library lowers only ASCII in the "C" locale.
        if (character >= 0x00C0 && character <= 0x00DE && character != 0x00D7)
            character = static_cast<wchar_t>(character + 0x20);
        else if (character == 0x0152)
            character = 0x0153;
        else if (character == 0x0178)
            character = 0x00FF;
    }
    return ToLowerCyrillic(std::move(lowered));
}

// Compares without regard to case. With skipCurrent the current profile isn't held against itself,
// so it may keep its name or change only the case. Free slots are passed over, as a deleted
// profile still holds its old name.
bool CPlayersManager::IsNameExists(bool skipCurrent, const std::wstring& name) const
{
    const std::wstring wanted = Lowered(name);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const CBasePlayer& profile = *m_Slots[static_cast<size_t>(slot)];
        if (!profile.IsCreated() || (skipCurrent && slot == m_CurrentIndex))
            continue;
        if (Lowered(profile.GetName()) == wanted)
            return true;
    }
    return false;
}

// Does nothing until an applier is set. LoadAll calls it at its end; AddPlayer, DeletePlayer and
// SetCurrentIndex change the current profile without it.
void CPlayersManager::ApplyCurrentSettings()
{
    if (m_SettingsApplier)
        m_SettingsApplier(*GetCurrentPlayer());
}
} // namespace QEL
