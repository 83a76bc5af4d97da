#pragma once
// The layout of a game pack: header, a table of fixed-size entries, an XML listing of directories, then the
// entries' bytes stored plain. All integers are 32-bit signed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QEL::PackFormat
{
inline constexpr char Magic[8] = {'Q', 'E', 'L', 'P', 'A', 'C', 'K', '\0'};
inline constexpr int32_t Version = 1;
inline constexpr std::size_t HeaderSize = 16; // magic, version, entry table length
inline constexpr std::size_t EntrySize = 264;
inline constexpr std::size_t EntryNameSize = 256;
// A stored name carries one extra character before its terminator, which the reader drops.
inline constexpr std::size_t MaxNameLength = EntryNameSize - 2;
inline constexpr char NameSuffix = '~';
} // namespace QEL::PackFormat
