#pragma once
// Which trophies exist: the `trophy` elements of the game's trophy list, each with `id` and `need` (decimal or
// "0x" hexadecimal, 0 when missing), read through the resource cache and the edition's map. Each game names its
// own list and the prefix of its trophies' text keys in its configuration; "xml/config/trophies.xml" and no
// prefix serve when it names none.

#include "shell/profiles/TrophyRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QEL
{
class CConfig;
class CResourceManager;
}

struct TrophyDefinitions
{
    // Fresh records (count 0, not done) of the elements that have an id, in file order.
    std::vector<TrophyRecord> trophies;
    // Every `trophy` element, with an id or without.
    int32_t elementCount = 0;

    const TrophyRecord* Find(const std::string& id) const;
};

extern const char* const kTrophyDefinitionsPath;

// The game's trophy list.
std::string TrophyDefinitionsPath(const QEL::CConfig& config);
// Empty when the file is missing (the resource cache reports it).
TrophyDefinitions LoadTrophyDefinitions(QEL::CResourceManager& resources, const std::string& path);
// The localisation key of a trophy's text in the game's own words: part "_title" or "_description".
std::string TrophyTextKey(const QEL::CConfig& config, const std::string& id, const char* part);
