#pragma once
// The font table: every bitmap font of the font list, by name. Read once by the engine load; fonts are
// never reloaded or freed during the run, so the pointers handed out stay valid.

#include "CFont.h"

#include <map>
#include <string>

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
    // and loads each font in order; a later font of a name replaces the earlier one.
    void LoadFonts(const std::string& path);

    // Null when no font of that name was loaded.
    CFont* GetFont(const std::string& name);
    const std::map<std::string, CFont>& GetFonts() const { return m_Fonts; }

  private:
    CResourceManager& m_Resources;
    std::map<std::string, CFont> m_Fonts;
};
} // namespace QEL
