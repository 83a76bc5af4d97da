/*
 * Opens a pack file, loads its entry table and directory listing into memory, and later reads the
 * bytes of single entries on demand. Open runs ReadTables, which checks the header, then the entry
 * table, then the listing, since each part's position follows from the one before. A structural
 * fault closes the file through Refuse and leaves both tables empty, while one bad entry is only
 * skipped. The file stays open after loading because ReadEntry fetches data from it by offset. The
 * numbers in the file are not trusted until they are checked against its real size.
 */
#include "CGamePack.h"

#include "ConsoleOutput.h"
#include "PackFormat.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace QEL
{
namespace
{
int32_t ReadInt32(const unsigned char* bytes)
{
    // The lowest byte comes first, whatever the machine: 01 02 00 00 gives 1 + 2 * 256 = 513. The
    // bytes are widened to unsigned before shifting, because a top byte of 0x80 or more would
    // overflow a signed int.
    const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

// The pack reports on the console only, in normal white text, since it is opened before the log.
void PrintConsoleLine(const std::string& line) { ConsoleLog(line); }

// A folder of that name is no pack (on Linux it would open for reading).
std::FILE* OpenRegularFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat status {};
    // The check is made on the opened file rather than on the path, so it describes the very file
    // that will be read.
    if (file && (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)))
    {
        std::fclose(file);
        file = nullptr;
    }
    return file;
}

std::string WithForwardSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
} // namespace

CGamePack::~CGamePack()
{
    if (m_File)
        std::fclose(m_File);
}

void CGamePack::Open(const std::string& path, const std::string& fallbackPath)
{
    // A second open starts afresh instead of mixing two packs' tables.
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
    m_Open = false;
    m_Entries.clear();
    m_Listing.clear();

    m_File = OpenRegularFile(path);
    if (!m_File)
        m_File = OpenRegularFile(fallbackPath);
    if (!m_File)
        return;
    m_Open = true;
    if (!ReadTables())
    {
        // The entry table may already be filled when the listing is refused, and its entries would
        // then point into a closed file.
        m_Entries.clear();
        m_Listing.clear();
    }
}

// Needs an open file and leaves m_File null. ReadExactly uses m_File without a test, so callers
// have to return straight after this.
void CGamePack::Refuse(const char* message)
{
    PrintConsoleLine(message);
    std::fclose(m_File);
    m_File = nullptr;
}

bool CGamePack::ReadTables()
{
    struct stat status {};
    if (fstat(fileno(m_File), &status) != 0)
    {
        Refuse("This is dont QEL Game Pack!");
        return false;
    }
    const int64_t fileSize = status.st_size;

    unsigned char header[PackFormat::HeaderSize];
    // The header is read in two halves to tell two cases apart: a 10-byte file with the right
    // magic is reported as truncated, one with other bytes as no pack.
    if (!ReadExactly(header, 8, 0) || std::memcmp(header, PackFormat::Magic, 8) != 0)
    {
        Refuse("This is dont QEL Game Pack!");
        return false;
    }
    if (!ReadExactly(header + 8, 8, 8))
    {
        Refuse("Pack header is truncated!");
        return false;
    }
    if (ReadInt32(header + 8) != PackFormat::Version)
    {
        Refuse("Pack version isn't 1!");
        return false;
    }
    const int32_t tableLength = ReadInt32(header + 12);
    return ReadEntryTable(fileSize, tableLength) && ReadListing(fileSize, tableLength);
}

bool CGamePack::ReadEntryTable(int64_t fileSize, int32_t tableLength)
{
    // A negative length has to be stopped before it is converted to a vector size, where it would
    // become enormous. The sum in the next check is done in 64 bits so that a length near the int
    // limit cannot wrap and pass.
    if (tableLength < 0 || tableLength % int32_t(PackFormat::EntrySize) != 0)
    {
        Refuse("Pack entry table is not a whole number of entries!");
        return false;
    }
    // The listing length follows the table, so the table must leave room for it.
    if (int64_t(PackFormat::HeaderSize) + tableLength + 4 > fileSize)
    {
        Refuse("Pack entry table runs past the end of the file!");
        return false;
    }
    std::vector<unsigned char> table(static_cast<std::size_t>(tableLength));
    if (!ReadExactly(table.data(), table.size(), PackFormat::HeaderSize))
    {
        Refuse("Pack entry table runs past the end of the file!");
        return false;
    }
    const std::size_t count = table.size() / PackFormat::EntrySize;
    for (std::size_t index = 0; index < count; ++index)
    {
        const unsigned char* record = table.data() + index * PackFormat::EntrySize;
        const char* nameField = reinterpret_cast<const char*>(record);
        // The search is bounded by the field width, so a name without a terminator cannot run on
        // into the size and offset.
        const void* terminator = std::memchr(nameField, '\0', PackFormat::EntryNameSize);
        if (!terminator)
        {
            PrintConsoleLine("Pack entry skipped, its name has no terminator - entry " + std::to_string(index));
            continue;
        }
        // A stored name carries one extra character before its terminator, which is dropped below.
        // "a.txt" is stored with length 6 and comes out with 5, so a length under 2 leaves no
        // name.
        const std::size_t storedLength = static_cast<const char*>(terminator) - nameField;
        if (storedLength < 2)
        {
            PrintConsoleLine("Pack entry skipped, its name is empty - entry " + std::to_string(index));
            continue;
        }
        const std::string name = WithForwardSlashes(std::string(nameField, storedLength - 1));
        Entry entry;
        entry.size = ReadInt32(record + PackFormat::EntryNameSize);
        entry.offset = ReadInt32(record + PackFormat::EntryNameSize + 4);
        // Two valid ints can add up to more than an int holds, hence the 64-bit sum. Data that
        // ends exactly at the end of the file is accepted.
        if (entry.size < 0 || entry.offset < 0 || int64_t(entry.offset) + entry.size > fileSize)
        {
            PrintConsoleLine("Pack entry skipped, its data lies outside the file - " + name);
            continue;
        }
        // If a name occurs twice, the later record wins.
        m_Entries[name] = entry;
    }
    return true;
}

bool CGamePack::ReadListing(int64_t fileSize, int32_t tableLength)
{
    // The listing is a 4-byte length directly after the entry table, followed by that many bytes
    // of XML.
    const int64_t lengthOffset = int64_t(PackFormat::HeaderSize) + tableLength;
    unsigned char lengthBytes[4];
    if (!ReadExactly(lengthBytes, 4, lengthOffset))
    {
        Refuse("Pack header is truncated!");
        return false;
    }
    const int32_t listingLength = ReadInt32(lengthBytes);
    if (listingLength < 0 || lengthOffset + 4 + listingLength > fileSize)
    {
        Refuse("Pack listing runs past the end of the file!");
        return false;
    }
    std::string listing(static_cast<std::size_t>(listingLength), '\0');
    if (!ReadExactly(listing.data(), listing.size(), lengthOffset + 4))
    {
        Refuse("Pack listing runs past the end of the file!");
        return false;
    }
    ParseListing(listing.data(), listing.size());
    return true;
}

void CGamePack::ParseListing(const char* text, std::size_t length)
{
    if (length == 0)
        return;
    pugi::xml_document document;
    // A missing or malformed listing does not refuse the pack: its entries can still be read by
    // name, and only directory queries come back empty.
    if (!document.load_buffer(text, length))
        return;
    for (pugi::xml_node directory : document.document_element().children("directory"))
    {
        // A directory that appears more than once gathers the files of all its nodes under one
        // key.
        std::vector<std::string>& files = m_Listing[directory.attribute("name").as_string()];
        for (pugi::xml_node file : directory.children("file"))
            files.push_back(WithForwardSlashes(file.attribute("name").as_string()));
    }
}

// Fills the whole buffer or returns false. A length of 0 succeeds without touching the file.
bool CGamePack::ReadExactly(void* buffer, std::size_t length, int64_t offset) const
{
    const int descriptor = fileno(m_File);
    char* cursor = static_cast<char*>(buffer);
    while (length > 0)
    {
        // Reading at an explicit offset leaves the file position alone, so no seek is needed
        // between entries. One call may return fewer bytes than asked, so the loop carries on from
        // there. A result of 0 means the end of the file came too early.
        const ssize_t got = pread(descriptor, cursor, length, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        cursor += got;
        length -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool CGamePack::HasEntry(const std::string& name) const { return m_Entries.count(name) != 0; }

FileData CGamePack::ReadEntry(const std::string& name) const
{
    FileData result;
    // The result starts out as failed, and each early return hands it back that way. An entry of
    // size 0 is a success with no bytes.
    if (!m_File)
        return result;
    const auto found = m_Entries.find(name);
    if (found == m_Entries.end())
        return result;
    const Entry& entry = found->second;
    std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(entry.size)]);
    // The file may have shrunk since it was opened: a short read is a failure, never a part-filled result.
    if (!ReadExactly(bytes.get(), static_cast<std::size_t>(entry.size), entry.offset))
        return result;
    result.data = std::move(bytes);
    result.size = entry.size;
    result.failed = false;
    return result;
}

std::vector<std::string> CGamePack::GetDirectoryFiles(const std::string& directory) const
{
    if (!m_File)
        return {};
    const auto found = m_Listing.find(directory);
    if (found == m_Listing.end())
        return {};
    return found->second;
}
} // namespace QEL
