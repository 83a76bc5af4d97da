// Textures and buffers: locking rules, padded row pitch, copies that honour it, and use across threads.
#include "GfxTestHelpers.h"

#include "gfx/PixelCopy.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace gfxtest
{
namespace
{
using Bytes = std::vector<uint8_t>;

RecordingDevice MakeDevice()
{
    PresentParameters parameters;
    parameters.backBufferWidth = 16;
    parameters.backBufferHeight = 16;
    return RecordingDevice(parameters);
}

TexturePtr MakeBlank(IDevice& device, uint32_t width, uint32_t height)
{
    TexturePtr texture;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one. If creation fails, the caller gets whatever is in the pointer.
    EXPECT_EQ(device.CreateTexture(width, height, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
    return texture;
}

// Fills the padding bytes of each row so that a copy that ignores the pitch is seen.
void MarkPadding(const LockedRect& locked, uint32_t width, uint32_t height)
{
    // The padding starts after width * 4 bytes and runs to the pitch. The pitch must not be
    // smaller than that, or the unsigned length would wrap round to a huge one.
    for (uint32_t y = 0; y < height; ++y)
        std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + width * 4, 0xEE,
                    size_t(locked.pitch) - width * 4);
}

// Copies the bytes out, so the result stays good after the unlock. The count may run past the
// pixels into the padding, but must stay inside the locked memory.
Bytes Row(const LockedRect& locked, uint32_t y, uint32_t bytes)
{
    const auto* start = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
    return Bytes(start, start + bytes);
}

TEST(TextureCopies, VideoFrameOfThreeBytePixelsBecomesBlueGreenRedOpaque)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeBlank(device, 3, 2);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    ASSERT_GT(locked.pitch, 12); // a narrow texture's rows are padded
    MarkPadding(locked, 3, 2);
    const uint8_t frame[18] = {10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
    // The arguments after the frame are bytes per pixel, width and height. The source rows have no
    // padding: row 1 starts at byte 3 * 3 = 9, with the values 7, 8, 9.
    ASSERT_TRUE(CopyRgbFrame(locked, frame, 3, 3, 2));
    // Red and blue change places, so 10, 20, 30 becomes 30, 20, 10, and the missing alpha is
    // filled in as 255.
    EXPECT_EQ(Row(locked, 0, 4), (Bytes{30, 20, 10, 255}));
    EXPECT_EQ(Row(locked, 1, 12), (Bytes{9, 8, 7, 255, 13, 12, 11, 255, 16, 15, 14, 255}));
    // Three pixels take bytes 0 to 11, so byte 12 is the first of the padding and must still hold
    // the mark.
    EXPECT_EQ(Row(locked, 0, 16)[12], 0xEE); // padding untouched
    texture->UnlockRect(0);
}

TEST(TextureCopies, FourBytePixelsKeepTheirAlphaAndOtherSizesAreRefused)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeBlank(device, 1, 2);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    const uint8_t frame[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    ASSERT_TRUE(CopyRgbFrame(locked, frame, 4, 1, 2));
    // The second pixel is 50, 60, 70, 80: its colours turn round and its alpha of 80 stays last.
    EXPECT_EQ(Row(locked, 1, 4), (Bytes{70, 60, 50, 80}));
    // Only the pixel size differs from the call that passed, so the refusal is due to the 2 bytes.
    EXPECT_FALSE(CopyRgbFrame(locked, frame, 2, 1, 2));
    texture->UnlockRect(0);
}

TEST(TextureCopies, FrameWithAlphaBesideItTakesAlphaFromTheRightHalf)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeBlank(device, 2, 2);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    MarkPadding(locked, 2, 2);
    // Rows of 4 RGB pixels: two of colour, two whose red byte is the alpha.
    const uint8_t frame[24] = {1, 2, 3, 4, 5, 6, 100, 0, 0, 200, 0, 0, //
                               7, 8, 9, 10, 11, 12, 33, 0, 0, 44, 0, 0};
    // The width given is that of the source, 4, which is twice that of the texture. The first
    // pixel takes its colour from source pixel 0 and its alpha from the first byte of source pixel
    // 2, giving 3, 2, 1, 100.
    ASSERT_TRUE(CopyRgbFrameWithAlpha(locked, frame, 3, 4, 2));
    EXPECT_EQ(Row(locked, 0, 8), (Bytes{3, 2, 1, 100, 6, 5, 4, 200}));
    EXPECT_EQ(Row(locked, 1, 8), (Bytes{9, 8, 7, 33, 12, 11, 10, 44}));
    // Two written pixels end at byte 7, so byte 8 shows whether the copy ran on with the source's
    // width.
    EXPECT_EQ(Row(locked, 1, 16)[8], 0xEE);
    texture->UnlockRect(0);
}

TEST(TextureCopies, BgraRowsStepBothSidesByTheirOwnPitch)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeBlank(device, 1, 3);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    const uint8_t source[24] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 0, 0, 0, 0};
    // The source pitch is 8 though a row has only 4 bytes of pixels. Row 2 therefore starts at
    // byte 16, with 9; stepping by 4 would find 5 there instead. The bytes keep their order, as
    // they are in the texture's layout already.
    CopyBgraRows(locked, source, 8, 1, 3);
    EXPECT_EQ(Row(locked, 2, 4), (Bytes{9, 10, 11, 12}));
    texture->UnlockRect(0);
}

TEST(TextureLocking, ADiscardLockStillShowsThePixelsAndReadOnlyChangesNothing)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeTexture(device, 1, 1, {0x80112233});
    // The revision is the texture's change mark: it must stay through a read-only lock and move on
    // after a writable one.
    const uint64_t revision = texture->Revision();
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, LockDiscard | LockReadOnly), Result::Ok);
    EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), 0x80112233u);
    // The thread that holds the lock is refused at once, since waiting for itself would never end.
    // Other threads wait instead.
    EXPECT_EQ(texture->LockRect(0, &locked, 0), Result::InvalidCall); // locked twice by one thread
    EXPECT_EQ(texture->LockRect(1, &locked, 0), Result::InvalidCall);
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
    EXPECT_EQ(texture->Revision(), revision);
    // An unlock needs a lock to end; the one above has already ended it.
    EXPECT_EQ(texture->UnlockRect(0), Result::InvalidCall);
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    texture->UnlockRect(0);
    // No pixel was written here: the writable lock by itself is enough to move the revision.
    EXPECT_NE(texture->Revision(), revision);
}

TEST(TextureLocking, AnotherThreadWaitsForTheLockToEnd)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeTexture(device, 1, 1, {1});
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    std::atomic<bool> otherLocked{false};
    // The thread uses this function's variables by reference, so it must be joined before they go
    // out of scope.
    std::thread other([&] {
        LockedRect mine;
        ASSERT_EQ(texture->LockRect(0, &mine, 0), Result::Ok);
        // Set only once the lock is granted, so the flag tells the main thread whether the wait is
        // over.
        otherLocked = true;
        *static_cast<uint32_t*>(mine.bits) = 2;
        texture->UnlockRect(0);
    });
    // Gives the other thread time to reach its lock. A slow start cannot fail the check below, as
    // the flag is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherLocked.load());
    *static_cast<uint32_t*>(locked.bits) = 3;
    // From here on the other thread may get in, so the 3 must be written before this.
    texture->UnlockRect(0);
    other.join();
    EXPECT_TRUE(otherLocked.load());
    // The other thread wrote its 2 after the 3, so 2 is what remains.
    texture->WithPixels([](const uint8_t* pixels, int) { EXPECT_EQ(*reinterpret_cast<const uint32_t*>(pixels), 2u); });
}

// A device that drew the texture: keeps what it was handed and reads it back on request, noting each area asked for.
struct FakeDeviceCopy
{
    std::vector<uint32_t> pixels; // rows of the texture's width
    uint32_t width = 0;
    std::vector<Rect> areasRead;
    // Cleared by a test to make reading back fail, as when the device can no longer give the
    // pixels.
    bool available = true;

    void Upload(Texture& texture)
    {
        width = texture.Width();
        // The first callback runs during the upload and takes the pixels. The second is kept by
        // the texture for later reads and holds this object's address, so the object must stay in
        // place for as long as the texture may read back.
        ASSERT_TRUE(texture.UploadPixels(
            [&](const uint8_t* rows, int pitch) {
                // The rows are stored without padding, so each is copied on its own from the
                // texture's pitch.
                pixels.resize(size_t(width) * texture.Height());
                for (uint32_t y = 0; y < texture.Height(); ++y)
                    std::memcpy(&pixels[size_t(y) * width], rows + size_t(y) * pitch, width * 4);
            },
            [this](const Rect& area, uint8_t* rows, int pitch) {
                // Noted before the check for availability, so failed reads are counted as well.
                areasRead.push_back(area);
                if (!available)
                    return false;
                // The area is in texture coordinates with right and bottom left out, while rows
                // starts at the area's own corner. For {1, 1, 3, 2} in a texture 3 wide, the copy
                // takes 8 bytes from index 1 * 3 + 1 = 4.
                for (int y = area.top; y < area.bottom; ++y)
                    std::memcpy(rows + size_t(y - area.top) * pitch, &pixels[size_t(y) * width + size_t(area.left)],
                                size_t(area.right - area.left) * 4);
                return true;
            }));
    }
};

// x and y count from the corner that was locked, not from the corner of the texture.
uint32_t PixelAt(const LockedRect& locked, int x, int y)
{
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch + size_t(x) * 4, 4);
    return value;
}

TEST(TextureStorage, AnUploadedTextureLetsItsCopyGoAndAReadLockReadsBackOnlyItsArea)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeTexture(device, 3, 2, {1, 2, 3, 4, 5, 6});
    FakeDeviceCopy copy;
    copy.Upload(*texture);
    EXPECT_FALSE(texture->HoldsPixels());
    const uint64_t revision = texture->Revision();

    // Left, top, right, bottom: the last two pixels of the second row, which hold 5 and 6.
    const Rect area{1, 1, 3, 2};
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &area, LockReadOnly), Result::Ok);
    EXPECT_EQ(PixelAt(locked, 0, 0), 5u);
    EXPECT_EQ(PixelAt(locked, 1, 0), 6u);
    texture->UnlockRect(0);
    // One read of just this area, rather than of the whole texture.
    ASSERT_EQ(copy.areasRead.size(), 1u);
    EXPECT_EQ(copy.areasRead[0].left, 1);
    EXPECT_EQ(copy.areasRead[0].bottom, 2);
    // Reading changed nothing: the device's copy still stands, and the texture holds nothing again.
    EXPECT_EQ(texture->Revision(), revision);
    EXPECT_FALSE(texture->HoldsPixels());
    // WithPixels brings back the whole texture for the length of the call: one pitch further on is
    // the second row, which begins with 4.
    EXPECT_TRUE(texture->WithPixels([](const uint8_t* pixels, int pitch) {
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(pixels + pitch), 4u);
    }));
    EXPECT_FALSE(texture->HoldsPixels());
}

TEST(TextureStorage, ATextureWrittenAfterItsUploadKeepsItsCopyFromThenOn)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeTexture(device, 2, 1, {7, 8});
    FakeDeviceCopy copy;
    copy.Upload(*texture);
    LockedRect locked;
    // A writable lock needs all the old pixels, because the caller may change only some of them,
    // as happens here.
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    EXPECT_EQ(PixelAt(locked, 1, 0), 8u); // the old pixels came back whole
    *static_cast<uint32_t*>(locked.bits) = 9;
    texture->UnlockRect(0);
    // The second upload does not let the pixels go as the first did: the texture has been written
    // since, and is taken as one that may be written again.
    copy.Upload(*texture);
    EXPECT_TRUE(texture->HoldsPixels());
    // The new 9 stands beside the 8 that was never touched.
    EXPECT_EQ(copy.pixels, (std::vector<uint32_t>{9, 8}));
    // The one read was for the lock; the second upload used the pixels the texture held.
    EXPECT_EQ(copy.areasRead.size(), 1u);
}

TEST(TextureStorage, LocksFailWhenThePixelsCannotComeBackAndKeepPixelsBringsThemHome)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeTexture(device, 2, 2, {1, 2, 3, 4});
    FakeDeviceCopy copy;
    copy.Upload(*texture);
    copy.available = false;
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, LockReadOnly), Result::Fail);
    EXPECT_EQ(texture->LockRect(0, &locked, 0), Result::Fail);
    // Without pixels the callback must not run at all, so running it is itself the failure.
    EXPECT_FALSE(texture->WithPixels([](const uint8_t*, int) { ADD_FAILURE() << "no pixels to use"; }));
    EXPECT_FALSE(texture->KeepPixels());
    // A failed lock leaves the texture unlocked.
    copy.available = true;
    // This could not succeed if the failed locks above had left anything locked or had dropped the
    // way to read back.
    ASSERT_TRUE(texture->KeepPixels());
    EXPECT_TRUE(texture->HoldsPixels());
    // Taken as a starting point because the failed attempts were noted too. The lock that follows
    // must not add to it.
    const size_t reads = copy.areasRead.size();
    ASSERT_EQ(texture->LockRect(0, &locked, LockReadOnly), Result::Ok);
    EXPECT_EQ(PixelAt(locked, 1, 1), 4u);
    texture->UnlockRect(0);
    EXPECT_EQ(copy.areasRead.size(), reads);
}

TEST(TextureStorage, AreasOutsideTheTextureAreRefusedAndAnAreaLockPointsAtItsCorner)
{
    RecordingDevice device = MakeDevice();
    const TexturePtr texture = MakeTexture(device, 2, 2, {1, 2, 3, 4});
    LockedRect locked;
    // In turn: right edge past the width, left edge below zero, no width at all, and bottom edge
    // past the height.
    for (const Rect& outside : {Rect{0, 0, 3, 1}, Rect{-1, 0, 1, 1}, Rect{1, 1, 1, 2}, Rect{0, 1, 2, 3}})
        EXPECT_EQ(texture->LockRect(0, &locked, &outside, LockReadOnly), Result::InvalidCall);
    const Rect corner{1, 1, 2, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &corner, 0), Result::Ok);
    // Place (0, 0) of the lock is texel (1, 1) of the texture, the fourth pixel.
    EXPECT_EQ(PixelAt(locked, 0, 0), 4u);
    texture->UnlockRect(0);
}

TEST(DeviceResources, CreationRefusesWhatTheDeviceCannotHold)
{
    RecordingDevice device = MakeDevice();
    TexturePtr texture;
    EXPECT_EQ(device.CreateTexture(0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::InvalidCall);
    EXPECT_EQ(device.CreateTexture(100000, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::InvalidCall);
    EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, Format::Dxt1, Pool::Managed, &texture), Result::InvalidCall);
    // None of the three refusals has put anything into the pointer.
    EXPECT_EQ(texture, nullptr);
    IndexBufferPtr indices;
    // An index buffer needs an index format; a pixel format is refused.
    EXPECT_EQ(device.CreateIndexBuffer(12, 0, Format::A8R8G8B8, Pool::Default, &indices), Result::InvalidCall);
    VertexBufferPtr vertices;
    ASSERT_EQ(device.CreateVertexBuffer(48, UsageDynamic, kVertexFvf, Pool::Default, &vertices), Result::Ok);
    void* data = nullptr;
    // The range would end at 40 + 16 = 56, past the buffer's 48 bytes.
    EXPECT_EQ(vertices->Lock(40, 16, &data, 0), Result::InvalidCall);
    // A size of 0 is accepted, not refused as empty. That this succeeds also shows that the
    // refused lock left the buffer unlocked.
    EXPECT_EQ(vertices->Lock(24, 0, &data, 0), Result::Ok);
    vertices->Unlock();
}
} // namespace
} // namespace gfxtest
