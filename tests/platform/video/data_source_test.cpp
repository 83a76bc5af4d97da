// The in-memory data source: reads stop at the end and seeks stay inside the bytes.
#include "video/TheoraMemoryDataSource.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

using platform::video::TheoraMemoryDataSource;

namespace
{
// The byte at offset n holds n + 1, so a value read back tells where it came from: after a seek to
// 7 the first byte must be 8.
std::vector<unsigned char> Bytes(int count)
{
    std::vector<unsigned char> bytes(count);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
    return bytes;
}

// The position is the one expected after the read, so it covers both the clamping of the seek and
// the advance by the bytes copied.
struct ReadCase
{
    const char* name;
    std::size_t seekTo;
    int requested;
    int expectedCount;
    std::size_t expectedPosition;
};

class MemoryDataSourceRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(MemoryDataSourceRead, CopiesOnlyWhatLiesBetweenThePositionAndTheEnd)
{
    const ReadCase& test = GetParam();
    TheoraMemoryDataSource source(Bytes(10));
    source.Seek(test.seekTo);
    // Guard bytes around the destination catch a copy past the requested or the available count.
    std::array<unsigned char, 64> buffer;
    // The source holds only 1 to 10, so a stray copy cannot look like the filler. Reading to
    // offset 8 leaves guards on both sides: even 20 bytes would end at 28 of 64.
    buffer.fill(0xEE);
    const int count = source.Read(buffer.data() + 8, test.requested);
    EXPECT_EQ(count, test.expectedCount);
    EXPECT_EQ(source.GetPosition(), test.expectedPosition);
    // The start is clamped here as the source must clamp it. Seeking to 7 and asking for 20 gives
    // 8, 9 and 10 and leaves the position at 10.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(buffer[8 + i], static_cast<unsigned char>(std::min<std::size_t>(test.seekTo, 10) + i + 1));
    for (std::size_t i = 0; i < buffer.size(); ++i)
    {
        // With a count of 3, bytes 0 to 7 and 11 to 63 must still hold the filler.
        if (i < 8 || i >= static_cast<std::size_t>(8 + count))
        {
            EXPECT_EQ(buffer[i], 0xEE) << "byte " << i << " written";
        }
    }
}

// Minus one as a size_t is the largest offset there is, where adding a count would wrap round to a
// small number. A negative count reads nothing and leaves the position alone.
INSTANTIATE_TEST_SUITE_P(
    Bounds, MemoryDataSourceRead,
    ::testing::Values(ReadCase{"WholeFromStart", 0, 10, 10, 10}, ReadCase{"PartFromStart", 0, 4, 4, 4},
                      ReadCase{"MoreThanLeft", 7, 20, 3, 10}, ReadCase{"AtTheEnd", 10, 5, 0, 10},
                      ReadCase{"SeekPastTheEndIsClamped", 1000, 5, 0, 10},
                      ReadCase{"SeekFarPastTheEndIsClamped", static_cast<std::size_t>(-1), 5, 0, 10},
                      ReadCase{"ZeroBytes", 3, 0, 0, 3}, ReadCase{"NegativeCount", 3, -4, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Seeks count from the start, not from the clamped position: 8 after 50 lands on offset 8, where
// two bytes are left of the four asked for.
TEST(MemoryDataSource, ReadsOnAfterAClampedSeekBackIntoTheBytes)
{
    TheoraMemoryDataSource source(Bytes(10));
    source.Seek(50);
    EXPECT_EQ(source.GetPosition(), 10u);
    source.Seek(8);
    unsigned char buffer[4] = {};
    EXPECT_EQ(source.Read(buffer, 4), 2);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[1], 10);
    EXPECT_EQ(source.Read(buffer, 4), 0);
}

TEST(MemoryDataSource, TakesOverABlockAllocatedWithNew)
{
    std::unique_ptr<unsigned char[]> block(new unsigned char[3]{7, 8, 9});
    // The array pointer knows no length, so the size goes in beside it; after the move the source
    // holds the block.
    TheoraMemoryDataSource source(std::move(block), 3, "movie.ogv");
    EXPECT_EQ(source.GetSize(), 3u);
    EXPECT_EQ(source.GetDescription(), "movie.ogv");
    unsigned char buffer[3] = {};
    EXPECT_EQ(source.Read(buffer, 3), 3);
    EXPECT_EQ(buffer[2], 9);
}

TEST(MemoryDataSource, AnEmptySourceReadsNothing)
{
    TheoraMemoryDataSource source(std::vector<unsigned char>{});
    unsigned char buffer[4];
    EXPECT_EQ(source.Read(buffer, 4), 0);
    EXPECT_EQ(source.GetSize(), 0u);
    EXPECT_EQ(source.GetDescription(), "");
}
} // namespace
