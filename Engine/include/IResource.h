#pragma once
// A data file held by the resource cache: its bytes, its path and the number of holders. Holders give it back
// with Release; only the cache's collect pass deletes it. Use counts may change on several threads at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace QEL
{
class CResourceManager;

class IResource
{
  public:
    explicit IResource(CResourceManager& owner) : m_Owner(owner) {}
    virtual ~IResource() = default;
    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;

    // Reads the whole file through the file layer; false when it is missing (or, in a derived kind, when its
    // contents cannot be used).
    virtual bool Load(const std::string& path);

    // One more holder.
    void AddRef() { m_UseCount.fetch_add(1, std::memory_order_relaxed); }
    // One holder fewer; giving back more often than taken is reported and leaves the count at 0.
    void Release();
    int32_t GetUseCount() const { return m_UseCount.load(std::memory_order_relaxed); }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetPath() const { return m_Path; }
    const char* GetData() const { return m_Data.get(); }
    int32_t GetSize() const { return m_Size; }
    // The texture service frees the file bytes once it has decoded them.
    void FreeData();
    // True when Load found the file, so a failed Load means the contents are at fault.
    bool IsFileFound() const { return m_FileFound; }

  protected:
    CResourceManager& m_Owner;

  private:
    std::atomic<int32_t> m_UseCount{0};
    std::unique_ptr<char[]> m_Data;
    int32_t m_Size = 0;
    std::string m_Path;
    std::string m_Name;
    bool m_FileFound = false;
};
} // namespace QEL
