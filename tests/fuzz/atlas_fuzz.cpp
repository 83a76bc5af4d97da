// A texture atlas descriptor in either form (the packer's textures with their images, or plain images naming
// their atlas), read by the atlas table through the resource cache, then every image it gave looked up.
#include "support/FuzzHost.h"

#include "CTextureAtlases.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QEL::CTextureAtlases atlases(qelfuzz::Engine().GetResourceManager());
    atlases.LoadAtlas("fuzz", qelfuzz::PutInput("atlas.xml", data, size), "atlas.xml");
    std::vector<std::string> ids;
    for (const auto& entry : atlases.GetEntries())
        ids.push_back(entry.first);
    for (const std::string& id : ids)
        atlases.FindEntry(id);
    qelfuzz::EndInput();
    return 0;
}
