#pragma once
// Where tests find their fixtures, the build's Resources folder and the source tree.

#include <string>

namespace qeltest
{
inline std::string FixturePath(const std::string& relative) { return std::string(QEL_FIXTURES_DIR) + "/" + relative; }
inline std::string BuiltResourcesPath(const std::string& relative = "")
{
    return std::string(QEL_RESOURCES_DIR) + "/" + relative;
}
inline std::string SourcePath(const std::string& relative) { return std::string(QEL_SOURCE_DIR) + "/" + relative; }
} // namespace qeltest
