// The game pack: opened by the file layer as the game opens it, its listing walked and every entry read.
#include "support/FuzzHost.h"

#include "CFileSystem.h"
#include "CResourcesMap.h"

#include <fstream>
#include <string>

namespace
{
constexpr int kDeepestFolder = 8;
constexpr int kMostReads = 256;

void WalkListing(QEL::CFileSystem& files, const std::string& folder, int depth, int& reads)
{
    for (const std::string& name : files.GetDirectoryList(folder))
    {
        if (reads >= kMostReads)
            return;
        const std::string path = folder.empty() ? name : folder + "/" + name;
        ++reads;
        files.IsFileExists(path);
        files.ReadFile(path, "rb");
        if (depth < kDeepestFolder && files.IsDirectoryExists(path))
            WalkListing(files, path, depth + 1, reads);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder above the resources directory, where the game looks first.
    std::ofstream("../game.pack", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QEL::CResourcesMap map;
    QEL::CFileSystem files(map, [] { return std::wstring(); });
    files.Init();
    int reads = 0;
    WalkListing(files, "", 0, reads);
    for (const char* path : {"xml/config.xml", "xml/strings.xml", "xml/fonts.xml", "edition.xml"})
        files.ReadFile(path, "rb");
    return 0;
}
