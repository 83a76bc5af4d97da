/*
 * Loads the game's texts from an XML file in one of two forms and answers lookups by key in the
 * current locale. Both loaders fill the same shape: a list of texts for each language, and a key
 * index whose row number is valid in every one of those lists. GetText goes from key to row to
 * text, and follows a text starting with '#' to another key, writing the result back so that it is
 * followed once. Load and GetText hold the mutex, and the helpers they call rely on that lock.
 */
#include "CLocalization.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "IFileSystem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace QEL
{
namespace
{
constexpr const char* KeyedFormVersion = "QEV";
constexpr const char* FallbackLocale = "en";
constexpr const wchar_t* WorkbookMissingText = L"!no_text!";

// Skips whitespace, comments and other non-element nodes. With no element it returns a null node,
// which pugixml reads as empty text, so an empty cell gives an empty string.
pugi::xml_node FirstElement(const pugi::xml_node& parent)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return pugi::xml_node();
}

// The cell's text: the character data of its first child element (the Data element).
std::string CellText(const pugi::xml_node& cell) { return FirstElement(cell).child_value(); }

// The 1-based ss:Index of a row or cell as a 0-based position, when it moves forward from the previous one.
int64_t NextPosition(const pugi::xml_node& node, int64_t previous)
{
    const pugi::xml_attribute index = node.attribute("ss:Index");
    if (index)
    {
        // An index of 5 gives position 4. Text that is no number reads as 0 and gives -1, which is
        // never past the previous position, so the node simply follows its predecessor.
        const int64_t position = static_cast<int64_t>(index.as_int()) - 1;
        if (position > previous)
            return position;
    }
    return previous + 1;
}

// The columns a cell covers beyond its own (ss:MergeAcross), never negative.
int64_t MergedColumns(const pugi::xml_node& cell)
{
    const int merged = cell.attribute("ss:MergeAcross").as_int();
    return merged > 0 ? merged : 0;
}

struct PlacedCell
{
    int64_t column;
    pugi::xml_node cell;
};

// The row's cells with the column each stands in, skipped columns counted.
std::vector<PlacedCell> PlaceCells(const pugi::xml_node& row)
{
    std::vector<PlacedCell> cells;
    // Starting at -1 puts a first cell without an index in column 0.
    int64_t column = -1;
    for (pugi::xml_node cell : row.children("Cell"))
    {
        column = NextPosition(cell, column);
        cells.push_back({column, cell});
        // The position is left on the last covered column: a cell in column 2 merged across 2 more
        // covers 2 to 4, and the next one lands in 5.
        column += MergedColumns(cell);
    }
    return cells;
}
} // namespace

CLocalization::CLocalization(CResourceManager& resources, LocaleSource localeSource)
    : m_Resources(resources), m_LocaleSource(std::move(localeSource))
{
}

void CLocalization::ChooseLocale()
{
    m_Locale = m_LocaleSource ? m_LocaleSource() : std::string();
    // An empty locale would name the "localization/" folder itself and find no texts at all.
    if (m_Locale.empty() || !m_Resources.GetFileSystem().IsDirectoryExists("localization/" + m_Locale))
        m_Locale = FallbackLocale;
}

bool CLocalization::Load(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ChooseLocale();
    m_Texts.clear();
    m_KeyIndex.clear();
    m_Languages.clear();
    m_LoopingRows.clear();
    m_KeyTexts.clear();
    m_Path = path;
    // Set before anything is read, so the early return below leaves GetText answering with the
    // keys themselves.
    m_Unreadable = true;
    m_UntoldFailure = true;

    IResource* resource = m_Resources.GetResource(path);
    CXMLResource* file = dynamic_cast<CXMLResource*>(resource);
    // The cast gives null for a missing resource and for one of another type; the latter still has
    // to be released.
    if (!file)
    {
        ConsoleLog("Error: no such file - " + path);
        if (resource)
            resource->Release();
        return false;
    }
    const pugi::xml_node root = file->GetDocument().document_element();
    // A missing version attribute reads as an empty string, so such a file is taken for a
    // workbook.
    const bool keyed = std::strcmp(root.attribute("version").as_string(), KeyedFormVersion) == 0;
    const bool hasRows = keyed ? bool(root.child("strings")) : bool(root.child("Worksheet").child("Table"));
    // A missing or broken file was reported by the cache and leaves an empty document.
    if (root && !hasRows)
        m_Resources.GetLog().Error(
            (keyed ? "Strings file without strings - " : "Strings file without a worksheet table - ") + path);
    if (keyed)
        LoadKeyed(root);
    else
        LoadWorkbook(root);
    if (hasRows && m_Languages.empty())
        m_Resources.GetLog().Error("Strings file without languages - " + path);
    // The nodes used above point into this file's document, so it is released only after both
    // loaders have copied their strings.
    file->Release();
    // Languages alone make m_Texts non-empty even when there are no rows, so the key index is
    // tested as well.
    m_Unreadable = m_Texts.empty() || m_KeyIndex.empty();
    m_UntoldFailure = m_Unreadable;
    return !m_Unreadable;
}

void CLocalization::LoadKeyed(const pugi::xml_node& root)
{
    int32_t column = 0;
    for (pugi::xml_node language : root.child("languages").children("language"))
        m_Languages[column++] = language.attribute("name").as_string();

    const pugi::xml_node strings = root.child("strings");
    int32_t rows = 0;
    for (pugi::xml_node row = strings.child("s"); row; row = row.next_sibling("s"))
        ++rows;
    // Every language gets one text per row, so a language listed twice cannot shift the rows.
    for (const auto& [position, language] : m_Languages)
        m_Texts[language].reserve(static_cast<std::size_t>(rows));

    int32_t rowNumber = 0;
    for (pugi::xml_node row : strings.children("s"))
    {
        const std::string key = row.attribute("key").as_string();
        // A repeated key points to its last row. The earlier row still keeps its number and its
        // texts, so the rows after it stay aligned.
        m_KeyIndex[key] = rowNumber++;
        for (auto& [language, texts] : m_Texts)
        {
            const std::string text = row.attribute(language.c_str()).as_string();
            // An untranslated text shows its key on screen instead of staying blank.
            texts.push_back(text.empty() ? Utf8ToWide("!!!TRANSLATE ME - " + key + "!!!") : Utf8ToWide(text));
        }
    }
}

void CLocalization::LoadWorkbook(const pugi::xml_node& root)
{
    const pugi::xml_node table = root.child("Worksheet").child("Table");
    int64_t rowPosition = -1;
    int32_t rowNumber = 0;
    for (pugi::xml_node row : table.children("Row"))
    {
        // Counts the rows the sheet leaves out, so the header and the language row are known by
        // their place in the sheet, not by their order in the file.
        rowPosition = NextPosition(row, rowPosition);
        if (rowPosition == 0)
            continue; // the header
        const std::vector<PlacedCell> cells = PlaceCells(row);
        if (rowPosition == 1)
        {
            for (const PlacedCell& placed : cells)
            {
                const std::string code = CellText(placed.cell);
                // Column 0 holds the key and column 1 is not read, so languages start at column 2.
                if (placed.column >= 2 && placed.column <= INT32_MAX && !code.empty())
                    m_Languages[static_cast<int32_t>(placed.column)] = code;
            }
            // Creates an empty list for each code. Two columns with the same code share one list,
            // and the later column's cell overwrites the earlier one's.
            for (const auto& [position, language] : m_Languages)
                m_Texts[language];
            continue;
        }
        // Section titles (merged across) and rows without a key take no row number.
        if (cells.empty() || cells.front().column != 0 || cells.front().cell.attribute("ss:MergeAcross"))
            continue;
        const std::string key = CellText(cells.front().cell);
        if (key.empty())
            continue;
        // Differs from the sheet position: with keys at positions 2 and 4 and a section title at
        // 3, the keys get rows 0 and 1.
        const int32_t rowIndex = rowNumber++;
        m_KeyIndex[key] = rowIndex;
        // Each language's text goes into its own column, so a left-out cell leaves only that text missing.
        for (auto& [language, texts] : m_Texts)
            texts.emplace_back(WorkbookMissingText);
        for (const PlacedCell& placed : cells)
        {
            if (placed.column < 2 || placed.column > INT32_MAX)
                continue;
            const auto language = m_Languages.find(static_cast<int32_t>(placed.column));
            if (language == m_Languages.end())
                continue;
            const std::string text = CellText(placed.cell);
            // The row exists in every list because the placeholders were appended just above.
            m_Texts[language->second][static_cast<std::size_t>(rowIndex)] =
                text.empty() ? std::wstring(WorkbookMissingText) : Utf8ToWide(text);
        }
    }
}

// Returns a pointer into m_Texts so that ResolveReference can overwrite the text in place. Null
// means that the file lacks the current locale or that the row is out of range.
std::wstring* CLocalization::FindRow(int32_t row)
{
    const auto texts = m_Texts.find(m_Locale);
    if (texts == m_Texts.end() || row < 0 || static_cast<std::size_t>(row) >= texts->second.size())
        return nullptr;
    return &texts->second[static_cast<std::size_t>(row)];
}

// The result refers to text stored in this object, so it must not be kept across another Load,
// which clears the containers.
const std::wstring& CLocalization::GetText(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The converted key is stored because the caller gets a reference, which has to outlive this
    // call.
    if (m_Unreadable)
        return m_KeyTexts.emplace(key, Utf8ToWide(key)).first->second;
    const auto index = m_KeyIndex.find(key);
    if (index == m_KeyIndex.end())
        return m_DefaultText;
    std::wstring* text = FindRow(index->second);
    if (!text)
        return m_DefaultText;
    // Rows known to loop are skipped, so the walk and its error message are not repeated at each
    // lookup.
    if (!text->empty() && (*text)[0] == L'#' && !m_LoopingRows.count(index->second))
        ResolveReference(key, index->second);
    // ResolveReference assigns to existing strings without resizing the lists, so this pointer is
    // still valid and sees the new text.
    return *text;
}

// The row's text must start with '#'. With a = "#b", b = "#c" and c = "Hi", the chain becomes a,
// b, c and all three end up as "Hi". If c did not exist, a and b would get the default text.
void CLocalization::ResolveReference(const std::string& key, int32_t row)
{
    std::vector<int32_t> chain{row};
    std::string route = key;
    std::wstring resolved = m_DefaultText;
    // The loop has no condition of its own: each pass either leaves or adds a new row to the
    // chain, so it ends after at most as many passes as there are rows.
    for (std::wstring* text = FindRow(row);;)
    {
        const std::string next = WideToUtf8(text->substr(1));
        route += " -> " + next;
        const auto index = m_KeyIndex.find(next);
        std::wstring* nextText = index == m_KeyIndex.end() ? nullptr : FindRow(index->second);
        if (!nextText)
            break; // a missing key or text: the default text
        const bool onChain = std::find(chain.begin(), chain.end(), index->second) != chain.end();
        // Running into a row already marked as looping counts too: if a and b refer to each other,
        // a later lookup of d = "#a" marks d as well.
        if (onChain || m_LoopingRows.count(index->second))
        {
            // Every key on a looping chain keeps its own text; reported once, when first looked up.
            m_LoopingRows.insert(chain.begin(), chain.end());
            m_Resources.GetLog().Error("Text reference loop - " + route);
            return;
        }
        chain.push_back(index->second);
        if (nextText->empty() || (*nextText)[0] != L'#')
        {
            resolved = *nextText;
            break;
        }
        text = nextText;
    }
    // The reference is followed once: every text on the chain becomes the text at its end.
    for (int32_t link : chain)
        *FindRow(link) = resolved;
}

std::vector<std::string> CLocalization::GetKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, row] : m_KeyIndex)
        keys.push_back(key);
    return keys;
}

std::vector<std::string> CLocalization::GetLanguages() const
{
    std::vector<std::string> languages;
    for (const auto& [language, texts] : m_Texts)
        languages.push_back(language);
    return languages;
}

// Reads the text of the given language, not of the current locale, and follows no reference: a
// text such as "#other" comes back as it is unless GetText has already replaced it.
const std::wstring* CLocalization::FindStoredText(const std::string& language, const std::string& key) const
{
    const auto texts = m_Texts.find(language);
    const auto index = m_KeyIndex.find(key);
    if (texts == m_Texts.end() || index == m_KeyIndex.end() || index->second < 0 ||
        static_cast<std::size_t>(index->second) >= texts->second.size())
        return nullptr;
    return &texts->second[static_cast<std::size_t>(index->second)];
}
} // namespace QEL
