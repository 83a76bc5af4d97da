#pragma once
// A player profile: what every game keeps (name, volumes, full screen, custom cursor). Each game derives its
// own profile class with its progress; the profile manager owns the slots and writes the files.

#include <cstdint>
#include <string>

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

namespace QEL
{
class CBasePlayer
{
  public:
    CBasePlayer() = default;
    virtual ~CBasePlayer() = default;
    CBasePlayer(const CBasePlayer&) = delete;
    CBasePlayer& operator=(const CBasePlayer&) = delete;

    // Created, windowed, both volumes 50, system cursor; the name is kept.
    virtual void Reset();
    // Appends the `system` element.
    virtual void Save(pugi::xml_document& document) const;
    // Reads the `system` element; what it lacks reads as false, 0 or an empty name.
    virtual void Load(const pugi::xml_document& document);
    // Runs on every slot profile right after the manager has loaded them all.
    virtual void PostLoad() {}

    void SetName(const std::wstring& name) { m_Name = name; }
    const std::wstring& GetName() const { return m_Name; }

    bool IsCreated() const { return m_Created; }
    void SetCreated(bool created) { m_Created = created; }
    // Set when the profile's file failed its length check; never written.
    bool IsCorrupted() const { return m_Corrupted; }
    void SetCorrupted(bool corrupted) { m_Corrupted = corrupted; }
    // The slot 0 to 6, or -1 for the default profile.
    int32_t GetIndex() const { return m_Index; }
    void SetIndex(int32_t index) { m_Index = index; }
    bool IsFullscreen() const { return m_Fullscreen; }
    void SetFullscreen(bool fullscreen) { m_Fullscreen = fullscreen; }
    // Volumes run from 0 to 100.
    float GetSoundVolume() const { return m_SoundVolume; }
    void SetSoundVolume(float volume) { m_SoundVolume = volume; }
    float GetMusicVolume() const { return m_MusicVolume; }
    void SetMusicVolume(float volume) { m_MusicVolume = volume; }
    // The game draws its own cursor and hides the system one.
    bool IsCustomCursor() const { return m_CustomCursor; }
    void SetCustomCursor(bool customCursor) { m_CustomCursor = customCursor; }

  private:
    bool m_Created = false;
    bool m_Corrupted = false;
    std::wstring m_Name = L"Player";
    int32_t m_Index = -1;
    bool m_Fullscreen = false;
    float m_SoundVolume = 50.0f;
    float m_MusicVolume = 50.0f;
    bool m_CustomCursor = false;
};

// The profile files' values: booleans are true when their first character is 1, t, T, y or Y; integers are
// decimal or "0x" hexadecimal; floats are written with nine significant digits; a missing value reads as 0.
bool ReadProfileBool(const pugi::xml_node& element, const char* attribute);
int32_t ReadProfileInt(const pugi::xml_node& element, const char* attribute);
float ReadProfileFloat(const pugi::xml_node& element, const char* attribute);
std::string WriteProfileFloat(float value);
const char* WriteProfileBool(bool value);
} // namespace QEL
