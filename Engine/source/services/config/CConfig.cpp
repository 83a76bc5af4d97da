/*
 * Turns an XML list of typed id and value elements into four lookup tables, one for each type, and
 * hands the values out by key. Load picks the source: a relative path goes through the
 * application's resource manager once the application exists, and other paths are read by
 * ReadDocument. Both routes end in ParseElements, which replaces whatever an earlier load left.
 * The getters only read those tables, so until Load has run they find nothing.
 */
#include "CConfig.h"

#include "CGameApplication.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace QEL
{
namespace
{
// atoi's value for every number an int holds, clamped beyond (where atoi is undefined).
int ParseInt(const char* text)
{
    // Text that does not start with a number gives 0. "3000000000" fits a long long and is then
    // cut to 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > 2147483647LL)
        return 2147483647;
    if (value < -2147483647LL - 1)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

void ReportError(const std::string& text)
{
    if (g_GameApplication)
        g_GameApplication->GetLog().Error(text);
    else
        ConsoleError(text);
}
} // namespace

bool CConfig::Load(const std::string& path)
{
    m_Path = path;
    // Data paths come through the application's resource cache, which reports a missing file itself.
    if (g_GameApplication && !path.empty() && path[0] != '/')
    {
        IResource* resource = g_GameApplication->GetResourceManager().GetResource(path);
        CXMLResource* file = dynamic_cast<CXMLResource*>(resource);
        const pugi::xml_node elements = file ? file->GetDocument().child("elements") : pugi::xml_node();
        ParseElements(elements);
        // The nodes belong to the resource's document, so the release has to wait until
        // ParseElements has copied the values out. The return below tests only whether the handle
        // was set and does not read the tree.
        if (resource)
            resource->Release();
        return static_cast<bool>(elements);
    }
    pugi::xml_document document;
    ReadDocument(path, document);
    const pugi::xml_node elements = document.child("elements");
    ParseElements(elements);
    return static_cast<bool>(elements);
}

bool CConfig::ReadDocument(const std::string& path, pugi::xml_document& document)
{
    std::string fullPath = path;
    if (!path.empty() && path[0] != '/' && g_GameApplication)
        fullPath = g_GameApplication->GetSystemInfo().GetResourcesPathUtf8() + path;
    if (document.load_file(fullPath.c_str()))
        return true;
    // A failed parse can leave part of a tree behind. After the reset Load finds no "elements"
    // node, so it returns false with empty tables.
    document.reset();
    ReportError("No such file - " + path);
    return false;
}

void CConfig::ParseElements(const pugi::xml_node& elements)
{
    m_Ints.clear();
    m_Floats.clear();
    m_Bools.clear();
    m_Strings.clear();
    for (pugi::xml_node element : elements.children("element"))
    {
        // A missing attribute reads as an empty string, so an element without a type matches no
        // branch and is ignored. A repeated id of the same type keeps the last value, while the
        // same id under two types lives in both tables.
        const std::string key = element.attribute("id").value();
        const char* type = element.attribute("type").value();
        const char* value = element.attribute("value").value();
        if (std::strcmp(type, "int") == 0)
            m_Ints[key] = ParseInt(value);
        else if (std::strcmp(type, "float") == 0)
            m_Floats[key] = std::strtof(value, nullptr);
        else if (std::strcmp(type, "bool") == 0)
            m_Bools[key] = std::strcmp(value, "true") == 0;
        else if (std::strcmp(type, "string") == 0)
            m_Strings[key] = value;
    }
}

// Leaves *out untouched when the key is absent or stored under another type, so a caller can put
// its default there first. The other getters do the same.
void CConfig::GetInt(const std::string& key, int* out) const
{
    if (auto found = m_Ints.find(key); found != m_Ints.end() && out)
        *out = found->second;
}

void CConfig::GetFloat(const std::string& key, float* out) const
{
    if (auto found = m_Floats.find(key); found != m_Floats.end() && out)
        *out = found->second;
}

void CConfig::GetBool(const std::string& key, bool* out) const
{
    if (auto found = m_Bools.find(key); found != m_Bools.end() && out)
        *out = found->second;
}

void CConfig::GetString(const std::string& key, std::string* out) const
{
    if (auto found = m_Strings.find(key); found != m_Strings.end() && out)
        *out = found->second;
}
} // namespace QEL
