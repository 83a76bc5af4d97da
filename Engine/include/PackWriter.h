#pragma once
// Writes game packs: the packing tool, the tests and the benchmarks make their packs through here.

#include <string>
#include <vector>

namespace QEL
{
struct PackFile
{
    std::string name;  // data path with "/" separators, as the game asks for it
    std::string bytes; // the file's contents
};

// The whole pack as bytes. The listing names every directory of the files with its files and sub-folders,
// sorted by name, as a disk listing would give them. Fails (empty result, message in error) on a name that does
// not fit an entry or a pack past 2 GiB.
std::string BuildPackImage(const std::vector<PackFile>& files, std::string* error = nullptr);

// Every regular file under a directory, named relative to it, in name order.
std::vector<PackFile> CollectPackFiles(const std::string& directory, std::string* error = nullptr);

bool WritePack(const std::string& packPath, const std::vector<PackFile>& files, std::string* error = nullptr);
} // namespace QEL
