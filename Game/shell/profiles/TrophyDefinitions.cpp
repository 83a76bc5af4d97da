#include "shell/profiles/TrophyDefinitions.h"

#include "shell/GameOwnFiles.h"

#include "CBasePlayer.h"
#include "CResourceManager.h"
#include "CXMLResource.h"

#include <pugixml.hpp>

const char* const kTrophyDefinitionsPath = "xml/config/trophies.xml";

const TrophyRecord* TrophyDefinitions::Find(const std::string& id) const
{
    for (const TrophyRecord& trophy : trophies)
        if (trophy.id == id)
            return &trophy;
    return nullptr;
}

std::string TrophyDefinitionsPath(const QEL::CConfig& config)
{
    return GameOwnString(config, GameOwnKeys::kTrophiesFile, kTrophyDefinitionsPath);
}

std::string TrophyTextKey(const QEL::CConfig& config, const std::string& id, const char* part)
{
    return GameOwnString(config, GameOwnKeys::kTrophyTextPrefix, "") + id + part;
}

TrophyDefinitions LoadTrophyDefinitions(QEL::CResourceManager& resources, const std::string& path)
{
    TrophyDefinitions definitions;
    auto* file = dynamic_cast<QEL::CXMLResource*>(resources.GetResource(path));
    if (!file)
        return definitions;
    for (const pugi::xml_node trophy : file->GetDocument().document_element().children("trophy"))
    {
        ++definitions.elementCount;
        const std::string id = trophy.attribute("id").value();
        // A record without an id could never be advanced, shown or told apart from another one.
        if (!id.empty())
            definitions.trophies.push_back({id, QEL::ReadProfileInt(trophy, "need"), 0, false});
    }
    file->Release();
    return definitions;
}
