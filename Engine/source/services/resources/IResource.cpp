/*
 * Reads a file's bytes for the derived resources and counts their users.
 */
#include "IResource.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "IFileSystem.h"

namespace QEL
{
bool IResource::Load(const std::string& path)
{
    m_Path = path;
    m_Name = path;
    FileData file = m_Owner.GetFileSystem().ReadFile(path, "rb");
    m_FileFound = !file.failed;
    if (file.failed)
        return false;
    m_Data = std::move(file.data);
    m_Size = file.size;
    return true;
}

// The exchange is retried until it succeeds, so two threads releasing together each take off one.
// Reaching zero destroys nothing; CResourceManager::ReleaseUnused does that later.
void IResource::Release()
{
    int32_t count = m_UseCount.load(std::memory_order_relaxed);
    while (count > 0 && !m_UseCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed))
    {
    }
    if (count <= 0)
    {
        m_UseCount.store(0, std::memory_order_relaxed);
        m_Owner.GetLog().Error(m_Path + " - something try to unsubscribe unused resource!");
    }
}

void IResource::FreeData()
{
    m_Data.reset();
    m_Size = 0;
}
} // namespace QEL
