#pragma once
// The reference-counted cache of every data file used as a whole: images, sounds and XML documents, loaded on
// first request, shared by use count and freed only by the collect pass. Safe to use from the loader thread
// and the main thread at once.

#include "IResource.h"
#include "ResourceType.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace QEL
{
class CLog;
class CTextureResource;
class IFileSystem;
class ITextureManager;

class CResourceManager
{
  public:
    CResourceManager(IFileSystem& fileSystem, CLog& log, ITextureManager* textureManager = nullptr);
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // The cached resource with one more holder, loading it first when needed; null for an unknown kind.
    IResource* GetResource(const std::string& path);
    // Deletes every resource that nobody holds.
    void ReleaseUnused();
    // Empties the index, so that every file is loaded afresh on its next request. The resources themselves stay
    // alive for their holders until the cache goes.
    void ForgetIndex();
    // Sizes and use counts of every cached resource into the log, smallest first.
    void DumpToLog();
    static ResourceType GetTypeByExtension(const std::string& path);

    // The fallback texture resource, made on first use around the texture service's fallback texture.
    CTextureResource* GetFallbackTextureResource();

    bool IsCached(const std::string& path) const;
    // The files that could not be loaded and were not given here yet, in the order they were met, each once a run
    // (and again after a load of it worked): so that the player can be told.
    std::vector<std::string> TakeUntoldFailedFiles();
    // A reader found the loaded bytes unusable (a sound that does not decode): the file is told as one that did
    // not load.
    void NoteDamaged(const std::string& path);
    IFileSystem& GetFileSystem() { return m_FileSystem; }
    CLog& GetLog() { return m_Log; }
    ITextureManager* GetTextureManager() { return m_TextureManager; }
    void SetTextureManager(ITextureManager* textureManager) { m_TextureManager = textureManager; }

  private:
    std::unique_ptr<IResource> MakeResource(ResourceType type);
    void NoteLoad(const std::string& path, bool loaded);

    IFileSystem& m_FileSystem;
    CLog& m_Log;
    ITextureManager* m_TextureManager;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::unique_ptr<IResource>> m_Resources;
    std::vector<std::unique_ptr<IResource>> m_Forgotten;
    std::set<std::string> m_FailedFiles;
    std::vector<std::string> m_UntoldFailedFiles;
    std::once_flag m_FallbackMade;
    std::unique_ptr<CTextureResource> m_Fallback;
};
} // namespace QEL
