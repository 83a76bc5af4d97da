// Files that are not whole Ogg Theora videos are refused when the clip is created, with a reason.
#include "VideoTestSupport.h"

#include <cstring>
#include <functional>

using platform::video::TheoraVideoManager;
using namespace videotest;

namespace
{
// The whole clip that most damage cases start from. The manager must also accept it after each
// refusal, so a fault in this recipe would show there and not pass for a successful refusal.
std::vector<unsigned char> GoodVideo()
{
    videogen::VideoRecipe recipe;
    recipe.width = 32;
    recipe.height = 32;
    recipe.frameCount = 6;
    return MakeVideo(recipe);
}

// Where the first data page starts: past the three header pages of each stream.
std::size_t OffsetOfPage(const std::vector<unsigned char>& bytes, int pageIndex)
{
    // Starting at -1 makes page 0 the first match, and the && counts a page only where the marker
    // matched. With too few pages the result is the file's size, and cutting there would leave the
    // file whole.
    int seen = -1;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "OggS", 4) == 0 && ++seen == pageIndex)
            return i;
    return bytes.size();
}

// The bytes come from a function, so each damaged video is built when its test runs and not while
// the suite's values are being listed.
struct DamageCase
{
    const char* name;
    std::function<std::vector<unsigned char>()> make;
};

class DamagedVideo : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedVideo, IsRefusedWithAReasonAndTheManagerStaysUsable)
{
    // Declared before the manager, so that the vector the log function refers to outlives it.
    std::vector<std::string> messages;
    TheoraVideoManager manager;
    manager.SetLogFunction([&](const std::string& message) { messages.push_back(message); });
    EXPECT_EQ(OpenClip(manager, GetParam().make()), nullptr);
    EXPECT_FALSE(manager.GetLastError().empty());
    // One refusal logs one message, no more. The assertion also guards the access to the first
    // message below.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(manager.GetLastError()), std::string::npos);
    EXPECT_EQ(manager.GetNumClips(), 0);
    // The same manager then opens a good video, which shows that the refusal left nothing behind
    // that blocks the next clip.
    EXPECT_NE(OpenClip(manager, GoodVideo()), nullptr) << manager.GetLastError();
}

std::vector<unsigned char> Truncated(std::size_t keep)
{
    std::vector<unsigned char> bytes = GoodVideo();
    // The minimum keeps resize from growing the vector: a cut past the end would otherwise pad the
    // file with zeros.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedVideo,
    ::testing::Values(
        DamageCase{"Empty", [] { return std::vector<unsigned char>{}; }},
        DamageCase{"Garbage",
                   [] {
                       std::vector<unsigned char> bytes(5000);
                       // A fixed pattern, the same on every run: byte 1 is 7919 % 251 = 138 and
                       // byte 2 is 25.
                       for (std::size_t i = 0; i < bytes.size(); ++i)
                           bytes[i] = static_cast<unsigned char>(i * 7919 % 251);
                       return bytes;
                   }},
        DamageCase{"TextFile",
                   [] {
                       const std::string text = "<video>not really</video>";
                       return std::vector<unsigned char>(text.begin(), text.end());
                   }},
        DamageCase{"CutInsideTheFirstPage", [] { return Truncated(20); }},
        DamageCase{"CutInsideTheHeaders", [] { return Truncated(OffsetOfPage(GoodVideo(), 2) + 10); }},
        DamageCase{"CutAfterTheHeaders", [] { return Truncated(OffsetOfPage(GoodVideo(), 4)); }},
        DamageCase{"CutInHalf", [] { return Truncated(GoodVideo().size() / 2); }},
        DamageCase{"LastByteMissing", [] { return Truncated(GoodVideo().size() - 1); }},
        DamageCase{"CorruptByteInTheMiddle",
                   [] {
                       std::vector<unsigned char> bytes = GoodVideo();
                       // XOR with a non-zero value is sure to change the byte, whatever it was.
                       // The length stays the same, so the damage has to be noticed from the
                       // content.
                       bytes[bytes.size() / 2] ^= 0x5A;
                       return bytes;
                   }},
        DamageCase{"GarbageBeforeTheStream",
                   [] {
                       // The stream behind these 300 bytes is intact, so it is the leading bytes
                       // alone that must cause the refusal.
                       std::vector<unsigned char> bytes(300, 0x41);
                       const std::vector<unsigned char> good = GoodVideo();
                       bytes.insert(bytes.end(), good.begin(), good.end());
                       return bytes;
                   }},
        DamageCase{"AudioOnly",
                   [] {
                       videogen::VideoRecipe recipe;
                       // Nothing is damaged here: the file merely has no video stream, and a video
                       // clip cannot be made from it.
                       recipe.includeVideo = false;
                       recipe.frameCount = 10;
                       return MakeVideo(recipe);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoManager, ANullDataSourceIsRefused)
{
    TheoraVideoManager manager;
    EXPECT_EQ(manager.CreateVideoClip(nullptr), nullptr);
    EXPECT_FALSE(manager.GetLastError().empty());
}
} // namespace
