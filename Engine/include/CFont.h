#pragma once
// A bitmap font: the glyph table sorted by code, the kerning pairs and the metrics the text layout needs,
// read from a descriptor in the BMFont XML form. The page texture is named, not held: text widgets take it
// from the resource cache. Copyable; a text widget keeps its own copy of the tables.

#include "CFontGlyph.h"
#include "CFontKerning.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace QEL
{
class CResourceManager;

class CFont
{
  public:
    // Reads the descriptor named by the font list element's `descPath` through the cache and notes its
    // `texturePath`. A missing descriptor leaves a font without glyphs.
    void Load(const pugi::xml_node& fontElement, CResourceManager& resources);

    // The glyph of a character code, by binary search of the sorted table; null when the font lacks it.
    const CFontGlyph* FindGlyph(uint32_t code) const;
    // The pen correction between two characters, 0 when the pair has none.
    int32_t GetKerning(int32_t first, int32_t second) const;

    const std::vector<CFontGlyph>& GetGlyphs() const { return m_Glyphs; }
    // The glyph table's length.
    int32_t GetCharsCount() const { return m_CharsCount; }
    int32_t GetKerningsCount() const { return m_KerningsCount; }
    const std::map<int32_t, std::vector<CFontKerning>>& GetKerningTable() const { return m_Kernings; }
    float GetLetterSpacing() const { return m_LetterSpacing; }
    int32_t GetHalfSize() const { return m_HalfSize; }
    int32_t GetSpaceWidth() const { return m_SpaceWidth; }
    int32_t GetLineHeight() const { return m_LineHeight; }
    const std::string& GetTexturePath() const { return m_TexturePath; }

  private:
    void ReadDescriptor(const pugi::xml_node& root, const std::string& path, CResourceManager& resources);

    std::vector<CFontGlyph> m_Glyphs;
    int32_t m_CharsCount = 0;
    int32_t m_KerningsCount = 0;
    std::map<int32_t, std::vector<CFontKerning>> m_Kernings;
    float m_LetterSpacing = 0.0f;
    int32_t m_HalfSize = 0;
    int32_t m_SpaceWidth = 8;
    int32_t m_LineHeight = 0;
    std::string m_TexturePath;
};
} // namespace QEL
