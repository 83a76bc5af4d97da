#pragma once
// Which trophies exist: the `trophy` elements of "xml/config/trophies.xml", each with `id` and `need`
// (decimal or "0x" hexadecimal, 0 when missing), read through the resource cache and the edition's map.

#include "shell/profiles/TrophyRecord.h"

#include <cstdint>
#include <vector>

namespace QEL
{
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

// Empty when the file is missing (the resource cache reports it).
TrophyDefinitions LoadTrophyDefinitions(QEL::CResourceManager& resources);
