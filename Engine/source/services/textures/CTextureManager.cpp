/*
 * Creates the engine's textures from image files held in memory, and a patterned fallback texture.
 * CreateTexture decodes a PNG with alpha itself and copies its rows, while every other image goes
 * through the general image loader; either way the finished CTexture is handed to the resource.
 * Both Init and CreateTexture need the render device, so they are useful only once it exists.
 */
#include "CTextureManager.h"

#include "CRender.h"
#include "CTexture.h"
#include "CTextureResource.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

#include "gfx/ImageLoader.h"
#include "gfx/PixelCopy.h"
#include "gfx/PngDecoder.h"

#include <cstring>

namespace QEL
{
namespace gfx = platform::gfx;

namespace
{
constexpr uint32_t kFallbackSize = 32;
// The bytes of these colours stand in the memory order of A8R8G8B8: blue, green, red, alpha.
constexpr uint8_t kFallbackRed[4] = {0, 0, 255, 255};
constexpr uint8_t kFallbackYellow[4] = {0, 255, 255, 255};
constexpr uint8_t kFallbackBlue[4] = {255, 0, 0, 255};

// Returns false so that a caller can log and leave in one statement.
bool Failed()
{
    ConsoleLog("Failed to load texture from memory!");
    return false;
}

// An A8R8G8B8 texture of one level filled from decoded B, G, R, A rows.
gfx::TexturePtr TextureFromRows(gfx::IDevice& device, const gfx::PngImage& image)
{
    gfx::TexturePtr texture;
    if (!gfx::Succeeded(device.CreateTexture(image.width, image.height, 1, gfx::UsageNone, gfx::Format::A8R8G8B8,
                                             gfx::Pool::Managed, &texture)))
        return nullptr;
    gfx::LockedRect locked;
    if (!gfx::Succeeded(texture->LockRect(0, &locked, gfx::LockNone)))
        return nullptr;
    // The source row length and the locked pitch are passed separately, since a locked row can be
    // longer than its pixels.
    gfx::CopyBgraRows(locked, image.pixels.data(), image.rowBytes, image.width, image.height);
    texture->UnlockRect(0);
    return texture;
}
} // namespace

CTextureManager::CTextureManager(CRender& render) : m_Render(render), m_Fallback(std::make_unique<CTexture>())
{
    // The size is set here, so the fallback has its dimensions even when Init cannot make its
    // pixels.
    m_Fallback->width = float(kFallbackSize);
    m_Fallback->height = float(kFallbackSize);
}

// Defined where CTexture is a complete type, which unique_ptr needs in order to delete it.
CTextureManager::~CTextureManager() = default;

void CTextureManager::Init()
{
    gfx::IDevice* device = m_Render.GetDevice();
    if (device == nullptr)
    {
        ConsoleError("No device for the fallback texture");
        return;
    }
    gfx::TexturePtr texture;
    if (!gfx::Succeeded(device->CreateTexture(kFallbackSize, kFallbackSize, 1, gfx::UsageNone, gfx::Format::A8R8G8B8,
                                              gfx::Pool::Managed, &texture)))
    {
        ConsoleError("Cannot create the fallback texture! " + device->LastError());
        return;
    }
    gfx::LockedRect locked;
    if (!gfx::Succeeded(texture->LockRect(0, &locked, gfx::LockNone)))
        return;
    for (uint32_t y = 0; y < kFallbackSize; ++y)
    {
        // Rows are found by the pitch and not by 32 * 4 bytes, because the driver may pad them.
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        for (uint32_t x = 0; x < kFallbackSize; ++x)
        {
            // The offsets -4 to 4 give a red vertical bar over columns 12 to 20. Outside it, rows
            // 0 to 15 are yellow and rows 16 to 31 blue.
            const int fromCentre = int(x) - 16;
            const uint8_t* colour = (fromCentre > -5 && fromCentre < 5) ? kFallbackRed
                                    : y < 16                        ? kFallbackYellow
                                                                    : kFallbackBlue;
            std::memcpy(row + x * 4, colour, 4);
        }
    }
    texture->UnlockRect(0);
    // Stored only when filled and unlocked; each early return above leaves the fallback's texture
    // as it was.
    m_Fallback->texture = std::move(texture);
}

bool CTextureManager::CreateTexture(CTextureResource& resource)
{
    gfx::IDevice* device = m_Render.GetDevice();
    const char* data = resource.GetData();
    const int32_t size = resource.GetSize();
    if (device == nullptr || data == nullptr || size <= 0)
        return Failed();

    gfx::TexturePtr texture;
    uint32_t width = 0;
    uint32_t height = 0;
    bool decoded = false;
    if (GetExtension(resource.GetName()) == "png")
    {
        gfx::PngImage png;
        // A PNG that cannot be decoded fails here and is not tried with the general loader.
        if (!gfx::DecodePng(data, size_t(size), &png))
            return Failed();
        // A PNG without alpha drops the decoded pixels and is loaded again below, in the format
        // that the image information reports.
        if (png.HasAlpha())
        {
            texture = TextureFromRows(*device, png);
            if (!texture)
                return Failed();
            width = png.width;
            height = png.height;
            decoded = true;
        }
    }
    if (!decoded)
    {
        gfx::ImageInfo info;
        if (!gfx::Succeeded(gfx::GetImageInfoFromFileInMemory(data, size_t(size), &info)))
            return Failed();
        if (!gfx::Succeeded(gfx::CreateTextureFromFileInMemoryEx(*device, data, size_t(size), info.width, info.height,
                                                                  info.mipLevels, gfx::UsageNone, info.format,
                                                                  gfx::Pool::Managed, gfx::kFromFile, gfx::kFromFile,
                                                                  0, &info, &texture)))
            return Failed();
        width = info.width;
        height = info.height;
    }

    auto* made = new CTexture;
    made->width = float(width);
    made->height = float(height);
    made->texture = std::move(texture);
    // The file's bytes are freed only once the texture exists, so every failing return leaves the
    // resource with its data.
    resource.FreeData();
    resource.SetTexture(made, int32_t(width), int32_t(height));
    return true;
}

// Only the device texture is dropped; the CTexture object and its width and height stay.
void CTextureManager::ReleaseTexture(CTexture& texture) { texture.texture.reset(); }

CAlphaHitMask CTextureManager::CreateAlphaHitMask(CTexture& texture, float x1, float y1, float x2, float y2)
{
    // The namespace prefix is needed: without it the call would find this method and recurse
    // forever.
    return QEL::CreateAlphaHitMask(texture, x1, y1, x2, y2);
}
} // namespace QEL
