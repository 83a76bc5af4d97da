#include "CPlayersManager.h"

#include "CConfig.h"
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
class StringWriter : public pugi::xml_writer
{
  public:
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

CPlayersManager::CPlayersManager(std::function<IFileSystem&()> fileSystem, const CConfig& config)
    : m_FileSystem(std::move(fileSystem)), m_Config(config)
{
    // Until the game installs its own class, plain profiles keep every slot usable.
    CreatePlayers([] { return std::make_unique<CBasePlayer>(); });
}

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
}

std::unique_ptr<CBasePlayer> CPlayersManager::MakeProfile(int32_t index) const
{
    std::unique_ptr<CBasePlayer> profile = m_Factory();
    profile->SetCreated(false);
    profile->SetIndex(index);
    return profile;
}

void CPlayersManager::InitPaths(const std::string& company, const std::string& product, const std::string& publisher)
{
    m_SaveFolder = GetSaveDirectory(company, product, publisher);
    m_PlayersListPath = m_SaveFolder + L"players.dat";
}

std::wstring CPlayersManager::GetPlayerFilePath(int32_t slot) const
{
    return m_SaveFolder + L"player_" + ToWString(slot) + L".dat";
}

void CPlayersManager::LoadAll()
{
    std::vector<StoredProfile> stored;
    bool anyProfileFile = false;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        stored.push_back(ReadProfileFile(m_FileSystem(), GetPlayerFilePath(slot)));
        anyProfileFile = anyProfileFile || stored.back().opened;
    }
    if (anyProfileFile)
    {
        LoadPlayersList();
        for (int32_t slot = 0; slot < kSlotCount; ++slot)
            if (stored[static_cast<size_t>(slot)].opened)
                LoadSlot(slot, stored[static_cast<size_t>(slot)]);
        NormaliseCurrentIndex();
    }
    else
    {
        m_UseDefaultPlayer = false;
        m_Config.GetBool("use_default_player", &m_UseDefaultPlayer);
        if (m_UseDefaultPlayer)
        {
            m_Slots[0]->Reset();
            m_CurrentIndex = 0;
        }
        else
            m_CurrentIndex = -1;
    }
    ApplyCurrentSettings();
}

void CPlayersManager::LoadSlot(int32_t slot, const StoredProfile& stored)
{
    CBasePlayer& profile = *m_Slots[static_cast<size_t>(slot)];
    pugi::xml_document document;
    const bool parsed = static_cast<bool>(document.load_buffer(stored.document.data(), stored.document.size()));
    if (stored.lengthMatches && parsed)
    {
        profile.Load(document);
        return;
    }
    ConsoleLog("File is corrupted! " + WideToUtf8(GetPlayerFilePath(slot)));
    profile.Reset();
    profile.SetCorrupted(true);
    // The parser keeps what it read before the damage, so the name often survives.
    const pugi::xml_attribute name = document.child("system").child("name").attribute("value");
    if (name)
        profile.SetName(Utf8ToWide(name.value()));
}

void CPlayersManager::PostLoadAll()
{
    for (auto& profile : m_Slots)
        profile->PostLoad();
}

void CPlayersManager::LoadPlayersList()
{
    std::string bytes;
    if (!ReadFileBytes(m_FileSystem(), m_PlayersListPath, bytes))
        return;
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    m_CurrentIndex = ReadProfileInt(document.document_element(), "current_player");
}

bool CPlayersManager::SavePlayersList() { return WritePlayersList(true); }

bool CPlayersManager::WritePlayersList(bool synced)
{
    pugi::xml_document document;
    document.append_child("config").append_attribute("current_player").set_value(m_CurrentIndex);
    return ReplaceFileSafely(m_FileSystem(), m_PlayersListPath, Serialise(document), synced);
}

bool CPlayersManager::WriteSlot(int32_t slot, bool synced)
{
    pugi::xml_document document;
    m_Slots[static_cast<size_t>(slot)]->Save(document);
    return WriteProfileFile(m_FileSystem(), GetPlayerFilePath(slot), Serialise(document), m_WriteHook, synced);
}

bool CPlayersManager::SaveAll()
{
    bool written = SavePlayersList();
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (m_Slots[static_cast<size_t>(slot)]->IsCreated())
            written = WriteSlot(slot, true) && written;
    // A moved profile's old file is its only copy until its new file is written.
    if (!written)
        return false;
    for (int32_t slot : m_FreedSlots)
        if (!m_Slots[static_cast<size_t>(slot)]->IsCreated())
            DeleteProfileFile(m_FileSystem(), GetPlayerFilePath(slot));
    m_FreedSlots.clear();
    return true;
}

bool CPlayersManager::SaveCurrent()
{
    PromoteCurrentPlayer();
    // Called after every step of trophy progress, several times a move: syncing would stall the frame.
    const bool listWritten = WritePlayersList(false);
    if (m_CurrentIndex < 0)
        return false;
    return WriteSlot(m_CurrentIndex, false) && listWritten;
}

void CPlayersManager::PromoteCurrentPlayer()
{
    if (m_CurrentIndex >= 0 && m_CurrentIndex < kSlotCount)
    {
        // The game has been changing this profile; it is the player's now.
        m_Slots[static_cast<size_t>(m_CurrentIndex)]->SetCreated(true);
        return;
    }
    const int32_t slot = FirstFreeSlot();
    if (slot < 0)
    {
        m_CurrentIndex = FirstCreatedSlot();
        return;
    }
    // The default profile object itself moves into the slot: callers in the middle of changing it go on
    // working on the profile that is saved.
    std::unique_ptr<CBasePlayer> freshDefault = MakeProfile(-1);
    freshDefault->SetCreated(true);
    freshDefault->Reset();
    const std::wstring defaultName = freshDefault->GetName();
    freshDefault->SetName(L"");
    std::unique_ptr<CBasePlayer> promoted = std::move(m_DefaultPlayer);
    promoted->SetIndex(slot);
    promoted->SetCreated(true);
    if (promoted->GetName().empty())
        promoted->SetName(defaultName);
    m_Slots[static_cast<size_t>(slot)] = std::move(promoted);
    m_DefaultPlayer = std::move(freshDefault);
    m_FreedSlots.erase(slot);
    m_CurrentIndex = slot;
}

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

bool CPlayersManager::SetCurrentIndex(int32_t index)
{
    if (index != -1 && (index < 0 || index >= kSlotCount || !m_Slots[static_cast<size_t>(index)]->IsCreated()))
        return false;
    m_CurrentIndex = index;
    return true;
}

int32_t CPlayersManager::FirstFreeSlot() const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (!m_Slots[static_cast<size_t>(slot)]->IsCreated())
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

void CPlayersManager::NormaliseCurrentIndex()
{
    const bool namesCreatedSlot = m_CurrentIndex >= 0 && m_CurrentIndex < kSlotCount &&
                                  m_Slots[static_cast<size_t>(m_CurrentIndex)]->IsCreated();
    if (!namesCreatedSlot)
        m_CurrentIndex = FirstCreatedSlot();
}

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
    if (m_CurrentIndex >= 0 && m_CurrentIndex < kSlotCount)
    {
        const CBasePlayer& current = *m_Slots[static_cast<size_t>(m_CurrentIndex)];
        profile->SetMusicVolume(current.GetMusicVolume());
        profile->SetSoundVolume(current.GetSoundVolume());
        profile->SetFullscreen(current.IsFullscreen());
        profile->SetCustomCursor(current.IsCustomCursor());
    }
    m_Slots[static_cast<size_t>(slot)] = std::move(profile);
    m_FreedSlots.erase(slot);
    m_CurrentIndex = slot;
    return SaveAll();
}

bool CPlayersManager::DeletePlayer(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount || !m_Slots[static_cast<size_t>(slot)]->IsCreated())
        return false;
    std::vector<bool> createdBefore;
    for (const auto& profile : m_Slots)
        createdBefore.push_back(profile->IsCreated());
    m_Slots[static_cast<size_t>(slot)]->SetCreated(false);
    std::rotate(m_Slots.begin() + slot, m_Slots.begin() + slot + 1, m_Slots.end());
    for (int32_t position = 0; position < kSlotCount; ++position)
        m_Slots[static_cast<size_t>(position)]->SetIndex(position);
    if (slot < m_CurrentIndex)
        --m_CurrentIndex;
    if (m_CurrentIndex >= GetCreatedCount())
        --m_CurrentIndex;
    if (m_CurrentIndex < 0)
        m_CurrentIndex = 0;
    NormaliseCurrentIndex();
    for (int32_t position = 0; position < kSlotCount; ++position)
        if (createdBefore[static_cast<size_t>(position)] && !m_Slots[static_cast<size_t>(position)]->IsCreated())
            m_FreedSlots.insert(position);
    return SaveAll();
}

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
        character = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(character)));
    return ToLowerCyrillic(std::move(lowered));
}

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

void CPlayersManager::ApplyCurrentSettings()
{
    if (m_SettingsApplier)
        m_SettingsApplier(*GetCurrentPlayer());
}
} // namespace QEL
