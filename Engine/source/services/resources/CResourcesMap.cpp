#include "CResourcesMap.h"

namespace QEL
{
std::string CResourcesMap::GetRealPath(const std::string& path) const
{
    const auto found = m_Map.find(path);
    return found == m_Map.end() ? path : found->second;
}
} // namespace QEL
