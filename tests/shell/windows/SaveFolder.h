#pragma once
// The profile files as they lie in the save folder, read back from the disk: the players list, each
// profile's document unscrambled, and their raw bytes to tell which files a step rewrote.

#include "CGameApplication.h"
#include "CPlayersManager.h"
#include "EngineUtils.h"
#include "ProfileFiles.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qeltest
{
inline std::filesystem::path SaveFolderPath(QEL::CGameApplication& application, const std::string& file)
{
    return std::filesystem::path(QEL::WideToUtf8(application.GetPlayersManager().GetSaveFolder())) / file;
}

inline bool SaveFileExists(QEL::CGameApplication& application, const std::string& file)
{
    return std::filesystem::exists(SaveFolderPath(application, file));
}

inline std::string SaveFileBytes(QEL::CGameApplication& application, const std::string& file)
{
    std::ifstream in(SaveFolderPath(application, file), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// `current_player` of players.dat; -2 when the file is missing or unreadable.
inline int StoredCurrentPlayer(QEL::CGameApplication& application)
{
    pugi::xml_document document;
    if (!document.load_file(SaveFolderPath(application, "players.dat").c_str()))
        return -2;
    return document.child("config").attribute("current_player").as_int(-2);
}

// The document of player_<slot>.dat, empty when the file is missing or damaged.
inline bool LoadStoredProfile(QEL::CGameApplication& application, int slot, pugi::xml_document& document)
{
    QEL::CPlayersManager& players = application.GetPlayersManager();
    const QEL::StoredProfile stored = QEL::ReadProfileFile(application.GetFileSystem(), players.GetPlayerFilePath(slot));
    return stored.opened && stored.lengthMatches &&
           document.load_buffer(stored.document.data(), stored.document.size());
}

inline std::string StoredName(QEL::CGameApplication& application, int slot)
{
    pugi::xml_document document;
    if (!LoadStoredProfile(application, slot, document))
        return "";
    return document.child("system").child("name").attribute("value").as_string();
}
} // namespace qeltest
