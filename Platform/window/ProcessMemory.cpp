/*
 * Reads the process's memory figures from the kernel's status text and asks glibc's allocator to
 * release its free pages.
 */
#include "window/ProcessMemory.h"

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace platform::window
{
bool GetProcessMemoryInfo(ProcessMemoryCounters& out)
{
    out = ProcessMemoryCounters{};
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool foundResident = false;
    while (std::fgets(line, sizeof line, status))
    {
        unsigned long long kilobytes = 0;
        // The blank in the pattern matches any run of spaces or tabs. A line with 2048 kB gives
        // 2097152 bytes.
        if (std::sscanf(line, "VmRSS: %llu kB", &kilobytes) == 1)
        {
            out.workingSetSize = kilobytes * 1024;
            foundResident = true;
        }
        else if (std::sscanf(line, "VmHWM: %llu kB", &kilobytes) == 1)
            out.peakWorkingSetSize = kilobytes * 1024;
        else if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1)
            out.pagefileUsage = kilobytes * 1024;
    }
    std::fclose(status);
    // Only the resident figure decides success; the other two stay 0 when their lines are absent.
    return foundResident;
}

void ReturnFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace platform::window
