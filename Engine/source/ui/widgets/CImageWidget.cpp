// The image widget: its texture (a file, an atlas image or a resource it is handed), crop, mesh warp, hit mask
// and drawing. Its nine-slice mode lives in CImageWidgetNineSlice.cpp.
#include "CImageWidget.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CTexture.h"
#include "CTextureResource.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QEL::veltrum::ui
{
namespace
{
// The language's code goes into data paths, so only a plain code is let in: letters, digits, "_" and "-".
bool IsPlainLocale(const std::string& locale)
{
    // all_of is true for an empty range, so an empty code has to be refused separately.
    if (locale.empty())
        return false;
    return std::all_of(locale.begin(), locale.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Reads g_GameApplication without a test; SetTexture has checked it before calling.
std::string LocaleForPaths()
{
    const std::string& locale = g_GameApplication->GetLocalization().GetLocale();
    if (IsPlainLocale(locale))
        return locale;
    g_GameApplication->GetLog().Error("Locale \"" + locale + "\" is no language code - \"en\" is used in paths");
    return "en";
}

// A float from the whole text (blanks around it allowed); false for anything else.
bool ParseFloat(const std::string& text, float* value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const float parsed = std::strtof(begin, &end);
    // Nothing was read as a number, which also covers empty text.
    if (end == begin)
        return false;
    // strtof skips the blanks in front by itself, so only those behind are passed over here. "1.5
    // " is accepted and "1.5px" is not.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    *value = parsed;
    return true;
}

// The pieces between the separators, empty ones kept: an empty item still stands for its corner.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        // "a;;b" gives "a", "" and "b"; an empty text gives one empty piece.
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}
} // namespace

CImageWidget* CImageWidget::Create()
{
    auto* image = new CImageWidget();
    image->Init();
    CWidgetPool::GetInstance().Add(image);
    return image;
}

CImageWidget::~CImageWidget()
{
    ReleaseTextureResource();
    // An attached container goes with the children; one that never joined is queued here.
    CBaseWidget* container = m_NineSliceContainer;
    if (container && container->GetParent() != this && !container->IsMarkedForDeletion())
        container->Destroy();
}

void CImageWidget::Init()
{
    m_Mesh.Create(4, 6);
    m_U1 = m_V1 = 0.0f;
    m_U2 = m_V2 = 1.0f;
    m_CropX = m_CropY = 1.0f;
}

void CImageWidget::ReleaseTextureResource()
{
    // The widget holds one reference to its texture resource. Clearing the pointer afterwards
    // makes a second call do nothing.
    if (m_TextureResource)
        m_TextureResource->Release();
    m_TextureResource = nullptr;
}

CTexture* CImageWidget::GetTexture() const { return m_TextureResource ? m_TextureResource->GetTexture() : nullptr; }

// Resolves the path in a fixed order: the locale is filled in, the resources map gives the real
// path, the atlases are searched, and only then is a file loaded. Without an application the path
// is remembered but no texture is held.
void CImageWidget::SetTexture(const std::string& path)
{
    m_TexturePath = path;
    ReleaseTextureResource();
    if (!g_GameApplication)
        return;
    CResourcesMap& map = g_GameApplication->GetResourcesMap();
    std::string real = path;
    // With the locale "de", "ui/%LOCALE%/title.png" becomes "ui/de/title.png". This comes before
    // the map lookup, so the map is asked for the localized name.
    if (real.find("%LOCALE%") != std::string::npos)
        real = ReplaceAll(real, "%LOCALE%", LocaleForPaths(), true);
    real = map.GetRealPath(real);

    if (const CAtlasEntry* image = g_GameApplication->GetTextureAtlases().FindEntry(real))
        TakeAtlasImage(*image);
    else
    {
        IResource* resource = g_GameApplication->GetResourceManager().GetResource(real);
        auto* texture = dynamic_cast<CTextureResource*>(resource);
        if (texture)
            TakeTextureFile(texture);
        else
        {
            // Not a texture, so the reference from GetResource is given back. The fallback goes
            // through SetTextureResource, which takes a reference of its own.
            if (resource)
                resource->Release();
            SetTextureResource(g_GameApplication->GetResourceManager().GetFallbackTextureResource());
        }
    }
    m_GeometryDirty = true;
}

void CImageWidget::TakeAtlasImage(const CAtlasEntry& image)
{
    const std::string texturePath = g_GameApplication->GetResourcesMap().GetRealPath(image.texturePath);
    IResource* resource = g_GameApplication->GetResourceManager().GetResource(texturePath);
    // The reference from GetResource passes to the member, with no further AddRef;
    // ReleaseTextureResource gives it back later.
    m_TextureResource = dynamic_cast<CTextureResource*>(resource);
    if (!m_TextureResource && resource)
        resource->Release();
    m_AtlasImage = image;
    m_Atlas = true;
    m_CropX = m_CropY = 1.0f;
    // A descriptor without untrimmed sizes means the image was not trimmed.
    if (m_AtlasImage.bwidth <= 0.0f)
        m_AtlasImage.bwidth = image.width;
    if (m_AtlasImage.bheight <= 0.0f)
        m_AtlasImage.bheight = image.height;
    m_U1 = image.uL;
    m_V1 = image.vT;
    m_U2 = image.uR;
    m_V2 = image.vB;
    m_QuadOffset = Vector(image.ox, image.oy, 0.0f);
    // The widget takes the untrimmed size and the quad the trimmed one. m_QuadSize is set second
    // because OnSizeChanged overwrites it with the widget's size. An image of 64x64 trimmed to
    // 40x50 keeps a 64x64 widget and draws a 40x50 quad, shifted by m_QuadOffset.
    SetSizeF(m_AtlasImage.bwidth, m_AtlasImage.bheight, 0.0f);
    m_QuadSize = Vector(image.width, image.height, 0.0f);
}

// Takes over the caller's reference instead of adding one, unlike SetTextureResource.
void CImageWidget::TakeTextureFile(CTextureResource* resource)
{
    m_TextureResource = resource;
    m_Atlas = false;
    m_CropX = m_CropY = 1.0f;
    m_QuadOffset = Vector();
    const float width = float(resource->GetWidth());
    const float height = float(resource->GetHeight());
    const CTexture* texture = resource->GetTexture();
    // The resource's size can differ from the picture's own, in which case the window covers just
    // the picture: 100 wide in a resource of 128 gives m_U2 = 0.78125. The tests for zero also
    // protect the divisions below.
    if (!texture || (texture->width == width && texture->height == height) || width <= 0.0f || height <= 0.0f)
    {
        m_U1 = m_V1 = 0.0f;
        m_U2 = m_V2 = 1.0f;
        SetSizeF(width, height, 0.0f);
    }
    else
    {
        m_U1 = m_V1 = 0.0f;
        m_U2 = texture->width / width;
        m_V2 = texture->height / height;
        SetSizeF(texture->width, texture->height, 0.0f);
    }
    RebuildNineSlice();
}

void CImageWidget::SetTextureResource(CTextureResource* resource)
{
    // The new reference is taken before the old one is dropped, so handing in the resource already
    // held cannot free it in between. Null simply clears the texture.
    if (resource)
        resource->AddRef();
    ReleaseTextureResource();
    m_GeometryDirty = true;
    if (!resource)
        return;
    m_TextureResource = resource;
    m_TexturePath = resource->GetName();
    // An atlas frame's window means nothing on another texture.
    if (m_Atlas)
        SetTextureRect(0.0f, 0.0f, 1.0f, 1.0f);
    m_Atlas = false;
    m_QuadOffset = Vector();
    SetSizeF(float(resource->GetWidth()), float(resource->GetHeight()), 0.0f);
    RebuildNineSlice();
}

void CImageWidget::SetTextureRect(float u1, float v1, float u2, float v2)
{
    m_U1 = u1;
    m_V1 = v1;
    m_U2 = u2;
    m_V2 = v2;
    m_GeometryDirty = true;
}

void CImageWidget::SetTexelUV(bool texelUV)
{
    m_TexelUV = texelUV;
    m_GeometryDirty = true;
}

// Shows the fraction fx of the width from the left and fy of the height from the top, or from the
// bottom if asked. Widget and window shrink together, so the picture is cut and not squeezed.
void CImageWidget::SetCrop(float fx, float fy, bool fromBottom)
{
    m_CropX = fx;
    m_CropY = fy;
    if (m_Atlas)
    {
        // Worked out from the stored atlas entry and not from the current window, so repeated
        // crops do not add up. With vT 0.2, vB 0.6 and fy 0.25, dv is 0.1: the window is 0.2 to
        // 0.3 from the top, or 0.5 to 0.6 from the bottom.
        const CAtlasEntry& image = m_AtlasImage;
        m_U1 = image.uL;
        m_U2 = image.uL + (image.uR - image.uL) * fx;
        const float dv = (image.vB - image.vT) * fy;
        m_V1 = fromBottom ? image.vB - dv : image.vT;
        m_V2 = fromBottom ? image.vB : image.vT + dv;
        SetSizeF(image.bwidth * fx, image.bheight * fy, 0.0f);
        // After SetSizeF for the same reason as in TakeAtlasImage: the size change resets the
        // quad.
        m_QuadSize = Vector(image.width * fx, image.height * fy, 0.0f);
    }
    else if (m_TextureResource && m_TextureResource->GetWidth() > 0 && m_TextureResource->GetHeight() > 0)
    {
        // Pulls the window in by half a texel so that filtering does not pick up texels past the
        // cut. For a width of 100 and fx 0.5 it runs from 0.005 to 0.495.
        const float halfTexelU = 0.5f / float(m_TextureResource->GetWidth());
        const float halfTexelV = 0.5f / float(m_TextureResource->GetHeight());
        m_U1 = halfTexelU;
        m_U2 = fx - halfTexelU;
        m_V1 = fromBottom ? (1.0f - fy) + halfTexelV : halfTexelV;
        m_V2 = fromBottom ? 1.0f - halfTexelV : fy - halfTexelV;
        const CTexture* texture = m_TextureResource->GetTexture();
        const float width = texture ? texture->width : float(m_TextureResource->GetWidth());
        const float height = texture ? texture->height : float(m_TextureResource->GetHeight());
        SetSizeF(width * fx, height * fy, 0.0f);
    }
    m_GeometryDirty = true;
}

// For an atlas image the size is computed from the entry and the crop, so a later resize does not
// affect it: 64 wide at a crop of 0.5 gives 32. In nine-slice mode the current size takes the
// entry's place.
Vector CImageWidget::GetOriginalSize() const
{
    if (!m_Atlas)
        return GetSize();
    const Vector whole = IsScale9Mode() ? GetSize() : Vector(m_AtlasImage.bwidth, m_AtlasImage.bheight, 0.0f);
    return Vector(whole.x * m_CropX, whole.y * m_CropY, 0.0f);
}

void CImageWidget::OnSizeChanged()
{
    m_QuadSize = GetSize();
    m_GeometryDirty = true;
    RebuildNineSlice();
}

// The colour is written into the mesh by RebuildQuad, so a new one needs a rebuild.
void CImageWidget::OnColorChanged() { m_GeometryDirty = true; }

void CImageWidget::OnHotSpotChanged()
{
    if (m_Atlas)
        m_QuadOffset = Vector(m_AtlasImage.ox, m_AtlasImage.oy, 0.0f);
    m_GeometryDirty = true;
}

// Reads up to four corner offsets as "x,y" pairs parted by ";". "0,0;5,-3;;2,2" sets corners 0, 1
// and 3 and leaves corner 2 as it was.
void CImageWidget::SetMeshWarp(const std::string& text)
{
    const std::vector<std::string> items = SplitKeepingEmpty(text, ';');
    for (size_t corner = 0; corner < items.size() && corner < 4; ++corner)
    {
        const std::vector<std::string> numbers = SplitKeepingEmpty(items[corner], ',');
        if (numbers.size() != 2)
            continue;
        float x = 0.0f;
        float y = 0.0f;
        // Both numbers are parsed before anything is stored, so a bad pair leaves its corner
        // whole.
        if (!ParseFloat(numbers[0], &x) || !ParseFloat(numbers[1], &y))
        {
            ConsoleError("Cannot convert \"" + items[corner] + "\" to two numbers - mesh_warp corner unchanged");
            continue;
        }
        m_Mesh.cornerOffsets[corner] = Vector(x, y, 0.0f);
    }
    m_GeometryDirty = true;
}

void CImageWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute texture = element.attribute("texture"))
    {
        if (IsScale9Mode())
        {
            // A nine-slice image keeps the size its screen file gives, whatever the texture's own size.
            const Vector size = GetSize();
            SetTexture(texture.as_string());
            SetSize(size);
        }
        else
            SetTexture(texture.as_string());
    }
    if (const pugi::xml_attribute warp = element.attribute("mesh_warp"))
        SetMeshWarp(warp.as_string());
}

// Returns a pointer to the member mask, whose contents the next call replaces, or null when there
// is no texture.
const CAlphaHitMask* CImageWidget::BuildAlphaHitMask()
{
    const CTexture* texture = GetTexture();
    if (!texture)
        return nullptr;
    if (m_Atlas)
    {
        // The table widened the window by half a texel on each side; the mask covers the image's own pixels.
        const float x1 = m_AtlasImage.uL * texture->width + 0.5f;
        const float y1 = m_AtlasImage.vT * texture->height + 0.5f;
        // An image that starts at pixel 10 of a 256 wide texture has uL = 9.5 / 256, so x1 comes
        // to 9.5 + 0.5 = 10.
        m_AlphaHitMask = CreateAlphaHitMask(*texture, x1, y1, x1 + m_AtlasImage.width, y1 + m_AtlasImage.height);
    }
    else
        m_AlphaHitMask = CreateAlphaHitMask(*texture, 0.0f, 0.0f, texture->width, texture->height);
    return &m_AlphaHitMask;
}

bool CImageWidget::IsPointInside(const Vector& point)
{
    UpdateCornerQuad();
    // The polygon test comes first and settles most misses without touching the mask.
    if (!IsPointInPolygon(point, GetHitPolygon()))
        return false;
    if (!m_AlphaHitTest)
        return true;
    Vector local = WorldToLocal(point);
    // The mask starts at the trimmed image's corner, so the trim offset is taken off first.
    if (m_Atlas)
    {
        local.x -= m_QuadOffset.x;
        local.y -= m_QuadOffset.y;
    }
    // Tested before the cast, since int(-0.5) is 0 and would count as the first pixel.
    if (local.x < 0.0f || local.y < 0.0f)
        return false;
    return m_AlphaHitMask.IsOpaque(int(local.x), int(local.y));
}

// Returns true only when the local or parent matrix differs from the last call, and stores the new
// ones. The answer is given once per change, so a caller that does not rebuild the quad must note
// it in m_GeometryDirty.
bool CImageWidget::UpdateMatrices(const CMatrix& parent)
{
    CMatrix local;
    local.BuildFromTransform(GetLayoutTransform(), true);
    if (m_MatricesValid && local == m_LocalMatrix && parent == m_ParentMatrix)
        return false;
    m_LocalMatrix = local;
    m_ParentMatrix = parent;
    m_WorldMatrix = local;
    m_WorldMatrix.Multiply(parent);
    m_MatricesValid = true;
    return true;
}

// Needs m_WorldMatrix to be up to date. The screen is centred on the origin, and reach, the longer
// side of the quad's extent, is allowed on both sides of its far corner. On a screen 800 wide, a
// quad of 100x50 at x = 450 has its corner at 550, and 550 - 100 is beyond 400, so it is off
// screen; at x = 350 it is not.
bool CImageWidget::IsOffscreen()
{
    CMatrix matrix = m_WorldMatrix;
    const Vector origin = matrix.TransformPoint(0.0f, 0.0f);
    const Vector corner = matrix.TransformPoint(m_QuadSize.x, m_QuadSize.y);
    const float reach = float(int(std::max(std::fabs(corner.x - origin.x), std::fabs(corner.y - origin.y))));
    const Vector screen = g_GameApplication ? g_GameApplication->GetSystemInfo().GetScreenSize() : Vector();
    const float halfWidth = screen.x / 2.0f;
    const float halfHeight = screen.y / 2.0f;
    return corner.x + reach < -halfWidth || corner.x - reach > halfWidth || corner.y + reach < -halfHeight ||
           corner.y - reach > halfHeight;
}

void CImageWidget::RebuildQuad()
{
    const CTexture* texture = GetTexture();
    const Vector textureSize = texture ? Vector(texture->width, texture->height, 0.0f) : Vector();
    // The world matrix goes into the mesh along with the window and colour, so a moved image needs
    // a new quad even if nothing else changed.
    m_Mesh.BuildQuad(m_U1, m_V1, m_U2, m_V2, m_WorldMatrix, m_QuadSize.x, m_QuadSize.y, GetColor().GetPackedColor(),
                     textureSize, m_TexelUV, m_QuadOffset.x, m_QuadOffset.y);
    m_GeometryDirty = false;
}

void CImageWidget::BuildMesh(const CMatrix& parent)
{
    // UpdateMatrices stands first because || would otherwise skip it when the geometry is dirty,
    // and the quad would be built from old matrices.
    if (UpdateMatrices(parent) || m_GeometryDirty)
        RebuildQuad();
}

ReturnCodes CImageWidget::DrawSelf(CRenderState& state)
{
    if (!g_GameApplication)
        return ReturnCodes_None;
    CRender& render = g_GameApplication->GetRender();
    render.SetBlendMode(GetBlendMode());
    render.SetTextureWrap(m_Wrap);
    // In nine-slice mode this widget's own quad is not drawn.
    if (IsScale9Mode())
        return ReturnCodes_None;
    const bool moved = UpdateMatrices(state.GetTop());
    if (m_CullOffscreen && IsOffscreen())
    {
        // The matrices moved on without the quad; it must follow them on the next frame that draws.
        if (moved)
            m_GeometryDirty = true;
        return ReturnCodes_None;
    }
    if (moved || m_GeometryDirty)
        RebuildQuad();
    CTexture* texture = GetTexture();
    if (m_ShaderSet)
        DrawWithShaderSet(texture);
    else
        render.DrawMesh(texture, &m_Mesh);
    return ReturnCodes_None;
}

void CImageWidget::DrawWithShaderSet(CTexture* texture)
{
    CRender& render = g_GameApplication->GetRender();
    platform::gfx::IDevice* device = render.GetDevice();
    // Sends out what was queued earlier before the program changes, so those meshes are not drawn
    // with it.
    render.Flush(true);
    const platform::gfx::ShaderProgramPtr& program = m_ShaderSet->program;
    if (device && program)
    {
        program->SetMatrix("worldViewProj", render.GetWorldViewProjection());
        // A named empty texture gives the reference below something to bind to that lives through
        // the block.
        const platform::gfx::TexturePtr none;
        const platform::gfx::TexturePtr& bound = texture ? texture->texture : none;
        const int stage = program->SamplerStage("testTexture");
        // Stage 0 is bound in any case, so only a sampler on a higher stage needs this extra call.
        if (stage > 0)
            device->SetTexture(uint32_t(stage), bound);
        device->SetTexture(0, bound);
        device->SetShaderProgram(program);
    }
    render.DrawMesh(texture, &m_Mesh);
    // Forces the mesh out while the program is still set; after this the program is removed so
    // that later drawing is not affected.
    render.Flush(true);
    if (device)
        device->SetShaderProgram(nullptr);
}
} // namespace QEL::veltrum::ui
