/*
 * Loads resources by path, caches them and keeps a list of the files that failed. GetResource adds
 * a reference that the caller gives back with Release; a resource without references stays cached
 * until ReleaseUnused destroys it. ForgetIndex sets the current resources aside so that paths load
 * afresh while old pointers remain valid. m_Mutex guards the cache and the lists, and it is held
 * during a load, so code running inside a load must not lock it again.
 */
#include "CResourceManager.h"

#include "CLog.h"
#include "COGGResource.h"
#include "CTextureResource.h"
#include "CXMLResource.h"
#include "ITextureManager.h"

#include "window/ProcessMemory.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace QEL
{
CResourceManager::CResourceManager(IFileSystem& fileSystem, CLog& log, ITextureManager* textureManager)
    : m_FileSystem(fileSystem), m_Log(log), m_TextureManager(textureManager)
{
}

// Resources go before the fallback, which textures that fell back point at.
CResourceManager::~CResourceManager() { m_Resources.clear(); }

// Looks at what follows the last dot, and case matters: "a.png" is a texture, "a.PNG" is unknown.
ResourceType CResourceManager::GetTypeByExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return ResourceType_Unknown;
    const std::string extension = path.substr(dot + 1);
    if (extension == "png" || extension == "jpg" || extension == "bmp" || extension == "dds")
        return ResourceType_Texture;
    if (extension == "ogg")
        return ResourceType_Sound;
    if (extension == "xml")
        return ResourceType_XML;
    return ResourceType_Unknown;
}

std::unique_ptr<IResource> CResourceManager::MakeResource(ResourceType type)
{
    switch (type)
    {
    case ResourceType_Texture:
        return std::make_unique<CTextureResource>(*this);
    case ResourceType_Sound:
        return std::make_unique<COGGResource>(*this);
    case ResourceType_XML:
        return std::make_unique<CXMLResource>(*this);
    default:
        return nullptr;
    }
}

// Null comes back only for an unknown type. A file that failed to load is cached and returned all
// the same, so callers have to check its contents, and asking again does not read the disk again.
IResource* CResourceManager::GetResource(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto cached = m_Resources.find(path);
    if (cached != m_Resources.end())
    {
        cached->second->AddRef();
        return cached->second.get();
    }
    std::unique_ptr<IResource> resource = MakeResource(GetTypeByExtension(path));
    if (!resource)
    {
        m_Log.Error("Resouce type don't registered - " + path);
        return nullptr;
    }
    const bool loaded = resource->Load(path);
    if (!loaded)
        m_Log.Error((resource->IsFileFound() ? "Damaged file - " : "No such file - ") + path);
    // NoteDamaged would lock m_Mutex a second time here, hence the direct call.
    NoteLoad(path, loaded);
    IResource* result = resource.get();
    m_Resources.emplace(path, std::move(resource));
    result->AddRef();
    return result;
}

// Expects m_Mutex to be held. A path is queued only on its first failure; a successful load
// removes it from the set, so a later failure is reported again.
void CResourceManager::NoteLoad(const std::string& path, bool loaded)
{
    if (loaded)
        m_FailedFiles.erase(path);
    else if (m_FailedFiles.insert(path).second)
        m_UntoldFailedFiles.push_back(path);
}

// For a file that was read well but whose contents turned out unusable later, as when CSound
// cannot decode it.
void CResourceManager::NoteDamaged(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    NoteLoad(path, false);
}

// Hands the list over and leaves it empty. m_FailedFiles is kept, so the same file is not queued
// again.
std::vector<std::string> CResourceManager::TakeUntoldFailedFiles()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::exchange(m_UntoldFailedFiles, {});
}

namespace
{
// Below this much freed, handing pages back is not worth its walk over the allocator's lists (milliseconds).
constexpr size_t kBytesWorthReturning = size_t(1) << 20;

// What a resource holds in memory: a texture its pixels, any other its file's bytes.
size_t HeldBytes(const IResource& resource)
{
    if (CResourceManager::GetTypeByExtension(resource.GetName()) == ResourceType_Texture)
    {
        // The cast holds because MakeResource chose the class by the same extension test.
        const auto& texture = static_cast<const CTextureResource&>(resource);
        // Four bytes a pixel: 256 by 128 gives 131072. A texture on the 32 by 32 fallback counts
        // as 4096, although it shares those pixels.
        return size_t(std::max(texture.GetWidth(), 0)) * size_t(std::max(texture.GetHeight(), 0)) * 4;
    }
    return size_t(std::max(resource.GetSize(), 0));
}
} // namespace

void CResourceManager::ReleaseUnused()
{
    // Lives outside the locked block because the memory is handed back after the mutex is
    // released.
    size_t freed = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto entry = m_Resources.begin(); entry != m_Resources.end();)
        {
            if (entry->second->GetUseCount() == 0)
            {
                freed += HeldBytes(*entry->second);
                entry = m_Resources.erase(entry);
            }
            else
                ++entry;
        }
        std::erase_if(m_Forgotten, [&freed](const std::unique_ptr<IResource>& resource) {
            if (resource->GetUseCount() != 0)
                return false;
            freed += HeldBytes(*resource);
            return true;
        });
    }
    // What the collect pass freed (and the scene's widgets freed before it) stays resident unless handed back.
    if (freed >= kBytesWorthReturning)
        platform::window::ReturnFreeMemory();
}

// The objects move to m_Forgotten instead of being destroyed, since others may still hold
// references; ReleaseUnused removes them once those are gone.
void CResourceManager::ForgetIndex()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& entry : m_Resources)
        m_Forgotten.push_back(std::move(entry.second));
    m_Resources.clear();
}

// True for files that failed to load as well; forgotten resources do not count.
bool CResourceManager::IsCached(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Resources.count(path) != 0;
}

CTextureResource* CResourceManager::GetFallbackTextureResource()
{
    // Uses its own once flag instead of m_Mutex, because CTextureResource::Load comes here while
    // GetResource holds that mutex.
    std::call_once(m_FallbackMade, [this] {
        m_Fallback = std::make_unique<CTextureResource>(*this);
        m_Fallback->UseFallback(m_TextureManager ? m_TextureManager->GetFallbackTexture() : nullptr);
    });
    return m_Fallback.get();
}

void CResourceManager::DumpToLog()
{
    struct Record
    {
        int kilobytes;
        std::string name;
        int32_t useCount;
    };
    // Copied under the lock so that sorting and logging run without it. Sizes are cut to whole
    // kilobytes, so 1500 bytes show as 1, and the largest come last.
    std::vector<Record> records;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& [path, resource] : m_Resources)
            records.push_back({static_cast<int>(HeldBytes(*resource) / 1024), resource->GetName(),
                               resource->GetUseCount()});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.kilobytes < b.kilobytes; });
    long long total = 0;
    for (const Record& record : records)
    {
        total += record.kilobytes;
        m_Log.Log("Resource: " + record.name);
        m_Log.Log("Size: " + std::to_string(record.kilobytes) + "kb. Refs: " + std::to_string(record.useCount));
    }
    std::ostringstream megabytes;
    megabytes << total / 1024.0;
    m_Log.Info("-------------------------------------------");
    m_Log.Info("Total size: " + megabytes.str() + "mb");
}
} // namespace QEL
