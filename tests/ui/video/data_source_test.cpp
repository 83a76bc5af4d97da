// The widget's in-memory data source: reads from its position up to the end, seeks within its bytes.
#include "TheoraMemoryDataSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using QEL::veltrum::ui::TheoraMemoryDataSource;

namespace
{
// Copies exactly text.size() bytes into a heap array and moves its ownership into the source. No
// terminator goes along, so a source made from "0123456789" has a size of exactly 10.
TheoraMemoryDataSource Source(const std::string& text)
{
    auto bytes = std::make_unique<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    return TheoraMemoryDataSource(std::move(bytes), static_cast<unsigned>(text.size()));
}

std::string ReadText(TheoraMemoryDataSource& source, int count)
{
    // The count is clamped at 0 so that a negative one cannot wrap to a huge size. Only the bytes
    // Read reports are returned, so a count too high would bring '#' filler into the result: with
    // 6 bytes left, a request for 100 must give "456789" alone.
    std::string buffer(static_cast<std::size_t>(std::max(count, 0)) + 8, '#');
    const int read = source.Read(buffer.data(), count);
    return buffer.substr(0, static_cast<std::size_t>(std::max(read, 0)));
}

TEST(VideoMemorySource, ReadsGoOnFromThePositionAndStopAtTheEnd)
{
    TheoraMemoryDataSource source = Source("0123456789");
    EXPECT_EQ(source.GetSize(), 10u);
    EXPECT_EQ(source.GetDescription(), "");
    EXPECT_EQ(ReadText(source, 4), "0123");
    EXPECT_EQ(source.GetPosition(), 4u);
    EXPECT_EQ(ReadText(source, 100), "456789");
    EXPECT_EQ(source.GetPosition(), 10u);
    EXPECT_EQ(ReadText(source, 5), "") << "0 at the end";
}

TEST(VideoMemorySource, SeeksMoveThePositionAndStayWithinTheBytes)
{
    // 10 is the end itself, 11 the first position beyond it, and 1u << 31 no longer fits a signed
    // 32-bit integer.
    const std::pair<std::size_t, std::string> cases[] = {{0, "0123456789"}, {7, "789"}, {10, ""}, {11, ""},
                                                         {1u << 31, ""}};
    for (const auto& [position, rest] : cases)
    {
        TheoraMemoryDataSource source = Source("0123456789");
        source.Seek(position);
        // Only the upper bound is demanded: where a seek past the end lands is left open as long
        // as nothing remains to read.
        EXPECT_LE(source.GetPosition(), 10u) << position;
        EXPECT_EQ(ReadText(source, 64), rest) << position;
    }
}

TEST(VideoMemorySource, NothingIsReadForNoRoomOrNoBytes)
{
    TheoraMemoryDataSource source = Source("abc");
    EXPECT_EQ(source.Read(nullptr, 3), 0);
    char byte = 0;
    EXPECT_EQ(source.Read(&byte, 0), 0);
    EXPECT_EQ(source.Read(&byte, -5), 0);
    EXPECT_EQ(source.GetPosition(), 0u);
    TheoraMemoryDataSource empty(nullptr, 100);
    EXPECT_EQ(empty.GetSize(), 0u) << "no bytes, whatever size was claimed";
    EXPECT_EQ(empty.Read(&byte, 1), 0);
}
} // namespace
