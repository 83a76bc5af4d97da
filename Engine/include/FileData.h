#pragma once
// A whole file read into memory. The bytes belong to whoever holds the FileData.

#include <cstdint>
#include <memory>

namespace QEL
{
struct FileData
{
    std::unique_ptr<char[]> data; // null when the read failed
    int32_t size = 0;             // 0 when the read failed
    bool failed = true;           // true when nothing was found or the read did not complete
};
} // namespace QEL
