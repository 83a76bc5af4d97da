/*
 * Builds a pack in memory from a set of files and writes it to disk in the layout that CGamePack
 * reads. CollectPackFiles gathers a directory tree into names and bytes, and WritePack passes such
 * a list to BuildPackImage and stores the result. The image holds the header, the entry table, the
 * length and text of the XML listing, and then the file data. All offsets are worked out before
 * anything is appended, because the table that holds them comes before the data. Errors come back
 * through an optional message string.
 */
#include "PackWriter.h"

#include "PackFormat.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace QEL
{
namespace
{
constexpr int64_t PageSize = 4096;
constexpr std::size_t LargeEntrySize = 64 * 1024;

void AppendInt32(std::string& out, int64_t value)
{
    // Only the low 32 bits are kept, so callers have to stay within range. 513 is written as 01 02
    // 00 00.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void SetError(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
}

// Each directory of a file lists the file; each ancestor lists the sub-folder on the way down.
std::map<std::string, std::set<std::string>> BuildListing(const std::vector<PackFile>& files)
{
    std::map<std::string, std::set<std::string>> listing;
    for (const PackFile& file : files)
    {
        std::string path = file.name;
        std::size_t slash;
        while ((slash = path.rfind('/')) != std::string::npos)
        {
            // "a/b/c.txt" adds c.txt to "a/b", then b to "a", and last a to the root, whose key is
            // the empty string. The sets keep a folder shared by many files from being listed
            // twice.
            listing[path.substr(0, slash)].insert(path.substr(slash + 1));
            path.resize(slash);
        }
        listing[""].insert(path);
    }
    return listing;
}

std::string ListingText(const std::map<std::string, std::set<std::string>>& listing)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("listing");
    for (const auto& [directory, names] : listing)
    {
        pugi::xml_node node = root.append_child("directory");
        node.append_attribute("name") = directory.c_str();
        for (const std::string& name : names)
            node.append_child("file").append_attribute("name") = name.c_str();
    }
    std::ostringstream text;
    document.save(text, "", pugi::format_raw);
    return text.str();
}
} // namespace

// Returns an empty string on failure. A finished image holds at least its header, so the two
// cannot be confused.
std::string BuildPackImage(const std::vector<PackFile>& files, std::string* error)
{
    std::map<std::string, const PackFile*> byName;
    for (const PackFile& file : files)
    {
        // The name field is resized to a fixed width further down, which would silently cut a name
        // that is too long.
        if (file.name.empty() || file.name.size() > PackFormat::MaxNameLength)
        {
            SetError(error, "name does not fit a pack entry: " + file.name);
            return {};
        }
        // For a repeated name the last file wins. The map also fixes the order, so the same files
        // give the same image whatever order they arrive in.
        byName[file.name] = &file;
    }
    const std::string listing = ListingText(BuildListing(files));
    const int64_t tableLength = int64_t(byName.size()) * PackFormat::EntrySize;
    const int64_t dataStart = int64_t(PackFormat::HeaderSize) + tableLength + 4 + int64_t(listing.size());
    // Large entries start on a page, as a file on disk does, so that reading them copies as fast.
    std::vector<int64_t> offsets;
    int64_t total = dataStart;
    for (const auto& [name, file] : byName)
    {
        // The position is rounded up to a multiple of 4096: a 70000-byte file due at 5000 moves to
        // (5000 + 4095) / 4096 = 2 pages, that is 8192. Smaller files follow directly without a
        // gap.
        if (file->bytes.size() >= LargeEntrySize)
            total = (total + PageSize - 1) / PageSize * PageSize;
        offsets.push_back(total);
        total += int64_t(file->bytes.size());
    }
    // Sizes and offsets are stored as signed 32-bit numbers. This check on the end of the image
    // covers them all, as none of them can exceed the total.
    if (total > std::numeric_limits<int32_t>::max())
    {
        SetError(error, "pack would exceed 2 GiB");
        return {};
    }

    std::string image;
    image.reserve(static_cast<std::size_t>(total));
    image.append(PackFormat::Magic, sizeof(PackFormat::Magic));
    AppendInt32(image, PackFormat::Version);
    AppendInt32(image, tableLength);
    std::size_t index = 0;
    for (const auto& [name, file] : byName)
    {
        // This loop, the one that fills the offsets and the one that appends the data walk the
        // same map, so the running index pairs each file with its own offset. The resize pads the
        // field with zeros, which also end the name.
        std::string field = name + PackFormat::NameSuffix;
        field.resize(PackFormat::EntryNameSize, '\0');
        image += field;
        AppendInt32(image, int64_t(file->bytes.size()));
        AppendInt32(image, offsets[index++]);
    }
    AppendInt32(image, int64_t(listing.size()));
    image += listing;
    index = 0;
    for (const auto& [name, file] : byName)
    {
        // Fills the gap before an aligned entry with zeros. The offset is not below the current
        // size, so nothing already written is cut off.
        image.resize(static_cast<std::size_t>(offsets[index++]), '\0');
        image += file->bytes;
    }
    return image;
}

std::vector<PackFile> CollectPackFiles(const std::string& directory, std::string* error)
{
    namespace fs = std::filesystem;
    std::vector<PackFile> files;
    std::error_code code;
    fs::recursive_directory_iterator walk(directory, code);
    if (code)
    {
        SetError(error, "cannot list " + directory + ": " + code.message());
        return files;
    }
    for (const fs::directory_entry& entry : walk)
    {
        if (!entry.is_regular_file(code))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The input stream is tested and not the output: an empty file sets the failure bit on the
        // output although nothing went wrong, while a file that could not be opened shows up here.
        if (!in)
        {
            SetError(error, "cannot read " + entry.path().string());
            return {};
        }
        // Names are relative to the packed directory and use forward slashes, which is the
        // separator BuildListing splits on.
        files.push_back({fs::relative(entry.path(), directory).generic_string(), bytes.str()});
    }
    // Directory iteration has no fixed order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
    return files;
}

bool WritePack(const std::string& packPath, const std::vector<PackFile>& files, std::string* error)
{
    const std::string image = BuildPackImage(files, error);
    // The image is complete before the target is opened, so a failed build leaves an existing pack
    // as it was.
    if (image.empty())
        return false;
    std::FILE* out = std::fopen(packPath.c_str(), "wb");
    if (!out)
    {
        SetError(error, "cannot create " + packPath);
        return false;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first.
    // Closing is a step of its own so that it also happens after a short write.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        SetError(error, "cannot write " + packPath);
    return written && closed;
}
} // namespace QEL
