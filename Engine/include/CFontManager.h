#pragma once
// The font table: every bitmap font of the font list, by name. Read once by the engine load; fonts are
// never reloaded or freed during the run, so the pointers handed out stay valid.

#include "CFont.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QEL
{
class CResourceManager;

class CFontManager
{
  public:
    explicit CFontManager(CResourceManager& resources);
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // Reads the font list (`font` elements with `name`, `descPath`, `texturePath`) through the resource cache
    // and loads each font in order; a later font of a name replaces the earlier one. A font whose descriptor gives
    // no glyphs, or whose page is missing or no image, takes the glyphs and page of the first whole font of the list, so
    // that its texts can still be read.
    void LoadFonts(const std::string& path);
    // The files of the fonts that were replaced so and not given here yet, each once.
    std::vector<std::string> TakeUntoldReplacedFonts() { return std::exchange(m_UntoldReplacedFonts, {}); }

    // Null when no font of that name was loaded.
    CFont* GetFont(const std::string& name);
    const std::map<std::string, CFont>& GetFonts() const { return m_Fonts; }

  private:
    // The font's descriptor when it gave no glyphs, else its page when that is missing or no image, else empty.
    std::string UnreadablePart(const CFont& font, const std::string& descriptorPath);
    void ReplaceUnreadable(const std::vector<std::pair<std::string, std::string>>& unreadable,
                           const std::string& wholeName);

    CResourceManager& m_Resources;
    std::map<std::string, CFont> m_Fonts;
    std::vector<std::string> m_UntoldReplacedFonts;
};
} // namespace QEL
