/*
 * Keeps a player's basic settings and moves them to and from XML, one child of "system" per
 * setting with its text in a "value" attribute. Save and Load must agree on the element names, and
 * the Write and Read helpers on the text form. Loading doesn't fail: a missing or unusable entry
 * reads as an empty name, false or zero.
 */
#include "CBasePlayer.h"

#include "EngineUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace QEL
{
namespace
{
void AppendValue(pugi::xml_node& parent, const char* name, const char* value)
{
    parent.append_child(name).append_attribute("value").set_value(value);
}

// A missing child gives a null node, whose attributes read as empty text, so callers need no
// check.
pugi::xml_node ValueOf(const pugi::xml_node& system, const char* name) { return system.child(name); }

// A damaged or edited file may hold any number, "nan" and "inf" among them; the sound groups take 0 to 100.
float ReadVolume(const pugi::xml_node& system, const char* name)
{
    const float volume = ReadProfileFloat(ValueOf(system, name), "value");
    // Tested before the clamp, whose comparisons are all false for NaN and would let it through.
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 100.0f);
}
} // namespace

bool ReadProfileBool(const pugi::xml_node& element, const char* attribute)
{
    // Only the first character counts, so "true", "yes" and "1" all hold. A missing attribute
    // reads as "", whose first character is the terminator, hence false.
    const char first = element.attribute(attribute).value()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

int32_t ReadProfileInt(const pugi::xml_node& element, const char* attribute)
{
    const char* text = element.attribute(attribute).value();
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    // The sign and the 0x prefix are taken off by hand, since from_chars accepts neither for an
    // unsigned value.
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        base = 16;
        text += 2;
    }
    uint32_t value = 0;
    // Stops at the first character that is no digit, so "12ab" gives 12. Without digits, or beyond
    // 32 bits, value stays 0.
    std::from_chars(text, text + std::strlen(text), value, base);
    return static_cast<int32_t>(negative ? 0u - value : value);
}

float ReadProfileFloat(const pugi::xml_node& element, const char* attribute)
{
    const char* text = element.attribute(attribute).value();
    while (*text == ' ' || *text == '\t')
        ++text;
    // from_chars accepts a minus but no plus.
    if (*text == '+')
        ++text;
    float value = 0.0f;
    // from_chars reads the same text whatever the process locale says the decimal point is.
    if (std::from_chars(text, text + std::strlen(text), value).ec != std::errc())
        return 0.0f;
    return value;
}

std::string WriteProfileFloat(float value)
{
    char buffer[32];
    // Nine significant digits bring any finite float back unchanged. No terminator is written, so
    // the string's end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return std::string(buffer, result.ptr);
}

const char* WriteProfileBool(bool value) { return value ? "true" : "false"; }

// Also marks the profile as created. The name stays as it was, so callers set it themselves.
void CBasePlayer::Reset()
{
    m_Created = true;
    m_Fullscreen = false;
    m_SoundVolume = 50.0f;
    m_MusicVolume = 50.0f;
    m_CustomCursor = false;
}

void CBasePlayer::Save(pugi::xml_document& document) const
{
    pugi::xml_node system = document.append_child("system");
    AppendValue(system, "name", WideToUtf8(m_Name).c_str());
    AppendValue(system, "created", WriteProfileBool(m_Created));
    AppendValue(system, "fullscreen", WriteProfileBool(m_Fullscreen));
    AppendValue(system, "sound_volume", WriteProfileFloat(m_SoundVolume).c_str());
    AppendValue(system, "music_volume", WriteProfileFloat(m_MusicVolume).c_str());
    AppendValue(system, "custom_cursor", WriteProfileBool(m_CustomCursor));
}

void CBasePlayer::Load(const pugi::xml_document& document)
{
    const pugi::xml_node system = document.child("system");
    m_Name = Utf8ToWide(ValueOf(system, "name").attribute("value").value());
    m_Created = ReadProfileBool(ValueOf(system, "created"), "value");
    m_Fullscreen = ReadProfileBool(ValueOf(system, "fullscreen"), "value");
    m_SoundVolume = ReadVolume(system, "sound_volume");
    m_MusicVolume = ReadVolume(system, "music_volume");
    m_CustomCursor = ReadProfileBool(ValueOf(system, "custom_cursor"), "value");
}
} // namespace QEL
