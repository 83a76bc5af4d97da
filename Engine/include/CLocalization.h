#pragma once
// Every text the player sees, looked up by key in the current language. One strings file holds all languages,
// either in the keyed form (document `version` "QEV") or as a SpreadsheetML 2003 workbook. A text that starts
// with "#" names another key whose text it takes.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace QEL
{
class CResourceManager;

class CLocalization
{
  public:
    // The language the configuration asks for (may be empty); read at every Load.
    using LocaleSource = std::function<std::string()>;

    CLocalization(CResourceManager& resources, LocaleSource localeSource);
    CLocalization(const CLocalization&) = delete;
    CLocalization& operator=(const CLocalization&) = delete;

    // Chooses the language ("en" when its "localization/<locale>" folder is missing) and reads every text
    // of the strings file through the resource cache, replacing what an earlier Load read. False when the file
    // gave no texts at all (missing, broken, without strings or languages).
    bool Load(const std::string& path);

    // The key's text in the current language, "default_text" when the key or its text is missing. While the
    // strings file gave no texts at all, the key itself: a game of "default_text" everywhere could not be
    // read, one of key names can. The reference stays valid until the next Load.
    const std::wstring& GetText(const std::string& key);
    // The strings file read last gave no texts; its path.
    bool IsUnreadable() const { return m_Unreadable; }
    // True once after each Load that gave no texts, so that the player is told once.
    bool TakeUntoldFailure() { return std::exchange(m_UntoldFailure, false); }
    const std::string& GetPath() const { return m_Path; }

    // Text layout breaks lines anywhere for these languages.
    bool IsJapaneseOrChinese() const { return m_Locale == "jp" || m_Locale == "zh"; }

    const std::string& GetLocale() const { return m_Locale; }
    const std::wstring& GetDefaultText() const { return m_DefaultText; }
    // Every key of the strings file and every language it has texts for.
    std::vector<std::string> GetKeys() const;
    std::vector<std::string> GetLanguages() const;
    // The stored text of a key in a language as read (references not followed); null when absent.
    const std::wstring* FindStoredText(const std::string& language, const std::string& key) const;

  private:
    void ChooseLocale();
    void LoadKeyed(const pugi::xml_node& root);
    void LoadWorkbook(const pugi::xml_node& root);
    // The stored text of a row in the current language, or null when the row has none.
    std::wstring* FindRow(int32_t row);
    // Follows a "#" reference chain from the row, replacing every text on it by the text at its end.
    void ResolveReference(const std::string& key, int32_t row);

    CResourceManager& m_Resources;
    LocaleSource m_LocaleSource;
    std::string m_Locale;
    std::wstring m_DefaultText = L"default_text";
    bool m_Unreadable = false;
    bool m_UntoldFailure = false;
    std::string m_Path;
    // The keys looked up while the file is unreadable, as texts.
    std::map<std::string, std::wstring> m_KeyTexts;
    std::map<std::string, std::vector<std::wstring>> m_Texts;
    std::map<std::string, int32_t> m_KeyIndex;
    std::map<int32_t, std::string> m_Languages;
    // Rows of the current language whose references loop; they keep their own text.
    std::set<int32_t> m_LoopingRows;
    // Lookups resolve references in place, and both the loader thread and the main thread look texts up.
    std::mutex m_Mutex;
};
} // namespace QEL
