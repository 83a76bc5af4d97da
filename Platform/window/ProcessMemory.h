#pragma once
// GetProcessMemoryInfo: the memory figures of this process, for the debug overlay; and the allocator's free pages
// handed back to the system.

#include <cstdint>

namespace platform::window
{
// PROCESS_MEMORY_COUNTERS, the fields the game reads.
struct ProcessMemoryCounters
{
    std::uint64_t workingSetSize = 0;     // bytes resident now (VmRSS)
    std::uint64_t peakWorkingSetSize = 0; // the most bytes resident so far (VmHWM)
    std::uint64_t pagefileUsage = 0;      // bytes of address space in use (VmSize)
};

// False when the figures cannot be read; out keeps zeros then.
bool GetProcessMemoryInfo(ProcessMemoryCounters& out);

// Gives the system back the pages that the allocator keeps free after large frees (decoded pictures, a scene's
// widgets), in every thread's arena; otherwise they stay resident for the process's life.
void ReturnFreeMemory();
} // namespace platform::window
