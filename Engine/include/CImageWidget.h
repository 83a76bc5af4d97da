#pragma once
// A widget that shows one texture, or one image of a texture atlas, as a textured quad. Beyond the plain quad:
// a per-locale texture path ("%LOCALE%"), a crop window for progress bars, a nine-slice mode that stretches the
// texture's middle, a four-corner mesh warp, an alpha-exact hit test, wrap or clamp addressing and skipping of
// off-screen quads. Screens declare it as "image"; buttons, sliders and the text widget's glyphs are made of it.

#include "CAlphaHitMask.h"
#include "CAtlasEntry.h"
#include "CBaseWidget.h"
#include "CMatrix.h"
#include "CMesh.h"
#include "ImageShaderSet.h"
#include "Vector.h"

#include <string>

namespace QEL
{
class CTexture;
class CTextureResource;
} // namespace QEL

namespace QEL::veltrum::ui
{
class CImageWidget : public CBaseWidget
{
  public:
    // Tags of the nine pieces of the nine-slice mode, in row order from the top-left one.
    static constexpr int kFirstNineSliceTag = -20000;
    static constexpr int kNineSliceLayer = -10000;

    static CImageWidget* Create();

    // Gives back the texture resource.
    ~CImageWidget() override;

    void Init() override;
    Vector GetOriginalSize() const override;
    bool IsPointInside(const Vector& point) override;
    void OnSizeChanged() override;
    void OnColorChanged() override;
    void OnHotSpotChanged() override;
    // "texture" (a path) and "mesh_warp" (up to four "x,y" corner offsets separated by ";").
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    void SetScale9(bool scale9) override;
    ReturnCodes DrawSelf(CRenderState& state) override;

    virtual ImageShaderSet* GetShaderSet() const { return m_ShaderSet; }
    // The set is the caller's; it must outlive the image or be taken back with null.
    virtual void SetShaderSet(ImageShaderSet* shaderSet) { m_ShaderSet = shaderSet; }
    virtual bool IsGeometryDirty() const { return m_GeometryDirty; }
    virtual void SetGeometryDirty(bool dirty) { m_GeometryDirty = dirty; }
    virtual bool IsCullOffscreen() const { return m_CullOffscreen; }
    virtual void SetCullOffscreen(bool cull) { m_CullOffscreen = cull; }

    // An atlas image of that id, else the texture file through the resource cache, else the fallback
    // texture. "%LOCALE%" becomes the current language; then the edition's resources map applies.
    void SetTexture(const std::string& path);
    // A resource the caller already holds; the image takes one use of its own and the resource's size.
    // Null gives back the current one and leaves the image without a texture.
    void SetTextureResource(CTextureResource* resource);
    // Shows the fraction fx of the width and fy of the height, the bottom part when fromBottom.
    void SetCrop(float fx, float fy, bool fromBottom);
    // The opaque pixels of the current texture region, kept by the image; null without a texture.
    const CAlphaHitMask* BuildAlphaHitMask();
    // Builds the quad for a parent matrix as the draw does (the video widget draws it itself).
    void BuildMesh(const CMatrix& parent);

    // The UV window; in texel-UV mode the texture repeats across the quad instead.
    void SetTextureRect(float u1, float v1, float u2, float v2);
    float GetU1() const { return m_U1; }
    float GetV1() const { return m_V1; }
    float GetU2() const { return m_U2; }
    float GetV2() const { return m_V2; }
    void SetTexelUV(bool texelUV);
    bool IsTexelUV() const { return m_TexelUV; }
    // Repeat instead of clamp addressing while this image draws.
    void SetWrap(bool wrap) { m_Wrap = wrap; }
    bool IsWrap() const { return m_Wrap; }
    // With the flag the hit test also asks the alpha mask (BuildAlphaHitMask, or one given here).
    void SetAlphaHitTest(bool alphaHitTest) { m_AlphaHitTest = alphaHitTest; }
    bool IsAlphaHitTest() const { return m_AlphaHitTest; }
    void SetAlphaHitMask(const CAlphaHitMask& mask) { m_AlphaHitMask = mask; }
    const CAlphaHitMask& GetAlphaHitMask() const { return m_AlphaHitMask; }
    // Corner offsets of the quad (top-left, top-right, bottom-left, bottom-right) from a "mesh_warp" text.
    void SetMeshWarp(const std::string& text);

    const std::string& GetTexturePath() const { return m_TexturePath; }
    CTextureResource* GetTextureResource() const { return m_TextureResource; }
    // The device texture of the current resource, or null.
    CTexture* GetTexture() const;
    bool IsAtlas() const { return m_Atlas; }
    const CAtlasEntry& GetAtlasImage() const { return m_AtlasImage; }
    Vector GetQuadSize() const { return m_QuadSize; }
    Vector GetQuadOffset() const { return m_QuadOffset; }
    float GetCropX() const { return m_CropX; }
    float GetCropY() const { return m_CropY; }
    CMesh& GetMesh() { return m_Mesh; }
    const CMatrix& GetWorldMatrix() const { return m_WorldMatrix; }
    // Made on the first nine-slice rebuild (glyph images never need one); null before.
    CBaseWidget* GetNineSliceContainer() const { return m_NineSliceContainer; }
    bool IsScale9Mode() const { return m_Scale9Mode; }

  protected:
    CImageWidget() = default;

  private:
    void ReleaseTextureResource();
    void TakeAtlasImage(const CAtlasEntry& image);
    void TakeTextureFile(CTextureResource* resource);
    // The texture's frame and the texture coordinates of the nine pieces' column and row edges.
    struct NineSliceFrame
    {
        float width = 0.0f;
        float height = 0.0f;
        float columnU[4] = {};
        float rowV[4] = {};
    };

    void RebuildNineSlice();
    void MakeNineSlicePieces();
    void PrepareNineSliceContainer();
    // False when pieces were taken out of the container.
    bool FindNineSlicePieces(CImageWidget* pieces[9]);
    NineSliceFrame MeasureNineSliceFrame() const;
    void LayOutNineSlicePieces(CImageWidget* const pieces[9], const NineSliceFrame& frame);
    // Rebuilds the local and world matrices when the transform or the parent moved; true when they changed.
    bool UpdateMatrices(const CMatrix& parent);
    bool IsOffscreen();
    void RebuildQuad();
    void DrawWithShaderSet(CTexture* texture);

    ImageShaderSet* m_ShaderSet = nullptr;
    bool m_GeometryDirty = true;
    bool m_CullOffscreen = false;
    bool m_AlphaHitTest = false;
    Vector m_QuadSize;
    std::string m_TexturePath;
    CTextureResource* m_TextureResource = nullptr;
    // A copy of the atlas table's record, so a reloaded table cannot leave the image pointing at nothing.
    CAtlasEntry m_AtlasImage;
    CBaseWidget* m_NineSliceContainer = nullptr;
    float m_U1 = 0.0f;
    float m_V1 = 0.0f;
    float m_U2 = 1.0f;
    float m_V2 = 1.0f;
    bool m_Atlas = false;
    bool m_TexelUV = false;
    bool m_Wrap = false;
    bool m_NineSliceBusy = false;
    bool m_Scale9Mode = false;
    bool m_MatricesValid = false;
    CMatrix m_LocalMatrix;
    CMatrix m_WorldMatrix;
    CMatrix m_ParentMatrix;
    Vector m_QuadOffset;
    CMesh m_Mesh;
    CAlphaHitMask m_AlphaHitMask;
    float m_CropX = 1.0f;
    float m_CropY = 1.0f;
};
} // namespace QEL::veltrum::ui
