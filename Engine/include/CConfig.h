#pragma once
// The typed configuration store: int, float, bool and string values by key, read from an XML file of
// <elements><element id=".." type="int|float|bool|string" value=".."/></elements>. Every getter leaves the
// caller's value untouched when its key is absent, so the caller's preset is the default.

#include <map>
#include <string>

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

namespace QEL
{
class CConfig
{
  public:
    // Replaces every value by those of the file (a data path under the resources folder, or an absolute
    // path). A missing or broken file, or one without an "elements" root, leaves an empty store and answers
    // false; the start-up cannot go on without its configuration.
    bool Load(const std::string& path);

    // Empties the store, then reads every "element" child of the given element.
    void ParseElements(const pugi::xml_node& elements);

    void GetInt(const std::string& key, int* out) const;
    void GetFloat(const std::string& key, float* out) const;
    void GetBool(const std::string& key, bool* out) const;
    void GetString(const std::string& key, std::string* out) const;

    const std::string& GetPath() const { return m_Path; }

  private:
    // Reads and parses the document; reports a missing or broken file and answers false.
    static bool ReadDocument(const std::string& path, pugi::xml_document& document);

    std::map<std::string, int> m_Ints;
    std::map<std::string, float> m_Floats;
    std::map<std::string, bool> m_Bools;
    std::map<std::string, std::string> m_Strings;
    std::string m_Path;
};
} // namespace QEL
