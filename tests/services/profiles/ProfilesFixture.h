#pragma once
// Test helpers for the profile files: a configuration made from text, raw file access in the save folder,
// and the stored form written by hand.

#include "CConfig.h"
#include "EngineUtils.h"
#include "ProfileFiles.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace qeltest
{
inline QEL::CConfig MakeConfig(const std::string& elements)
{
    pugi::xml_document document;
    document.load_string(("<elements>" + elements + "</elements>").c_str());
    QEL::CConfig config;
    config.ParseElements(document.document_element());
    return config;
}

inline std::string ReadRaw(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteRaw(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::filesystem::path Narrow(const std::wstring& path) { return std::filesystem::path(QEL::WideToUtf8(path)); }

// The file names in a folder.
inline std::set<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code code;
    for (std::filesystem::directory_iterator walk(folder, code), end; !code && walk != end; walk.increment(code))
        names.insert(walk->path().filename().string());
    return names;
}

// A player file in its stored form with a side file recording the given length (-1: the true length,
// -2: no side file).
inline void WritePlayerFile(const std::filesystem::path& path, const std::string& stored, int32_t recordedLength = -1)
{
    WriteRaw(path, stored);
    if (recordedLength == -2)
        return;
    const int32_t length = recordedLength == -1 ? static_cast<int32_t>(stored.size()) : recordedLength;
    WriteRaw(path.string() + ".size", QEL::EncodeStoredLength(length));
}

inline std::string SystemElement(const std::string& name, const std::string& created = "true",
                                 const std::string& musicVolume = "50")
{
    return "<system><name value=\"" + name + "\"/><created value=\"" + created +
           "\"/><fullscreen value=\"yes\"/><sound_volume value=\"25.5\"/><music_volume value=\"" + musicVolume +
           "\"/><custom_cursor value=\"1\"/></system>";
}
} // namespace qeltest
