/*
 * Takes each character of a recipe from font outline to coloured image in stages: grey coverage
 * layers first, then line metrics, then composed images, then kerning. Between stages the
 * characters travel in two parallel vectors, one of layers and one of face glyph indexes, where
 * equal positions mean the same character. The metrics must be read before the images are
 * composed, because composing uses the base line and the clear colour. Every run opens its own
 * FreeType library, so fonts made on different threads share no FreeType state.
 */
#include "GlyphRasteriser.h"

#include "../common/SystemFiles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

namespace fontgen
{
namespace
{
// One grey coverage layer in pen space: columns from the pen origin to the right, rows downward from the baseline.
struct Coverage
{
    int left = 0, top = 0; // pen-space position of the first column and row
    int width = 0, height = 0;
    // Row by row, width * height values from 0 to 1.
    std::vector<float> alpha;

    bool Empty() const { return width == 0 || height == 0; }
    // Takes pen-space coordinates and gives 0 outside the layer, so callers may sample padding or
    // a shifted position without checking. With left 1, top -10 and width 8, At(3, -9) reads
    // column 2 of row 1, index 10.
    float At(int x, int y) const
    {
        int column = x - left, row = y - top;
        if (column < 0 || row < 0 || column >= width || row >= height)
            return 0.0f;
        return alpha[static_cast<size_t>(row) * width + column];
    }
};

// Right and bottom are exclusive. The box starts inside out, so the first layer added sets all
// four sides and an untouched box counts as empty.
struct Bounds
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void Add(const Coverage& layer, int dx = 0, int dy = 0)
    {
        // An empty layer still has a position, which would otherwise stretch the box.
        if (layer.Empty())
            return;
        left = std::min(left, layer.left + dx);
        top = std::min(top, layer.top + dy);
        right = std::max(right, layer.left + dx + layer.width);
        bottom = std::max(bottom, layer.top + dy + layer.height);
    }
    bool Empty() const { return left >= right || top >= bottom; }
};

struct GlyphLayers
{
    char32_t code = 0;
    // Whole pixels, before any room for effects is added.
    int advance = 0;
    Coverage fill, shape; // shape: the fill widened by the outline (the fill itself without one)
};

// Renders an outline glyph (consumed) into a coverage layer.
bool RenderLayer(FT_Glyph glyph, Coverage& layer)
{
    // The last argument makes FreeType destroy the outline once the bitmap replaces it. On failure
    // the outline is still ours, hence the release in the branch below.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0)
    {
        FT_Done_Glyph(glyph);
        return false;
    }
    FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    layer.left = bitmapGlyph->left;
    // FreeType counts top upward from the baseline and the layer counts downward: a bitmap top of
    // 15 becomes -15.
    layer.top = -bitmapGlyph->top;
    layer.width = static_cast<int>(bitmap.width);
    layer.height = static_cast<int>(bitmap.rows);
    layer.alpha.assign(static_cast<size_t>(layer.width) * layer.height, 0.0f);
    for (int row = 0; row < layer.height; ++row)
    {
        // Rows lie pitch bytes apart, which can differ from the width because of padding.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (int column = 0; column < layer.width; ++column)
            layer.alpha[static_cast<size_t>(row) * layer.width + column] = source[column] / 255.0f;
    }
    FT_Done_Glyph(glyph);
    return true;
}

Coverage Union(const Coverage& a, const Coverage& b)
{
    Bounds bounds;
    bounds.Add(a);
    bounds.Add(b);
    Coverage result;
    if (bounds.Empty())
        return result;
    result.left = bounds.left;
    result.top = bounds.top;
    result.width = bounds.right - bounds.left;
    result.height = bounds.bottom - bounds.top;
    result.alpha.resize(static_cast<size_t>(result.width) * result.height);
    for (int row = 0; row < result.height; ++row)
        for (int column = 0; column < result.width; ++column)
        {
            int x = result.left + column, y = result.top + row;
            result.alpha[static_cast<size_t>(row) * result.width + column] = std::max(a.At(x, y), b.At(x, y));
        }
    return result;
}

std::uint8_t ToByte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Fill over outline over shadow, composited in straight alpha.
void ComposeGlyph(const FontRecipe& recipe, const GlyphLayers& layers, const Bounds& box, const std::uint8_t clear[3],
                  GlyphImage& image)
{
    const bool outlined = recipe.outlineWidth > 0.0f;
    image.width = box.right - box.left;
    image.height = box.bottom - box.top;
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const float outline[3] = {recipe.outlineColor.r, recipe.outlineColor.g, recipe.outlineColor.b};
    const float shadow[3] = {recipe.shadowColor.r, recipe.shadowColor.g, recipe.shadowColor.b};
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
        {
            int x = box.left + column, y = box.top + row;
            float fill = layers.fill.At(x, y);
            float shape = outlined ? layers.shape.At(x, y) : fill;
            // The outline fills only what the fill leaves free. With fill 0.25, shape 1 and an
            // outline channel of 0.2, under is 0.75, alpha is 1 and the channel becomes 0.25 + 0.2
            // * 0.75 = 0.4; the white fill is the bare fill term.
            float under = outlined ? shape * (1.0f - fill) : 0.0f;
            float alpha = fill + under;
            float color[3];
            for (int c = 0; c < 3; ++c)
                color[c] = alpha > 0.0f ? (fill + outline[c] * under) / alpha : 0.0f;
            // A shadow moved right by 2 shows at x = 5 what the shape has at x = 3, so the offset
            // is subtracted. The shape is usable with or without an outline, because it is a copy
            // of the fill when there is none.
            float shade = recipe.shadowOpacity * layers.shape.At(x - recipe.shadowX, y - recipe.shadowY);
            // At alpha 0.5 and shade 0.4 the shadow adds 0.2, for a total of 0.7.
            float shadowPart = shade * (1.0f - alpha);
            float total = alpha + shadowPart;
            std::uint8_t* pixel = &image.rgba[(static_cast<size_t>(row) * image.width + column) * 4];
            for (int c = 0; c < 3; ++c)
                pixel[c] = total > 0.0f ? ToByte((color[c] * alpha + shadow[c] * shadowPart) / total) : clear[c];
            pixel[3] = ToByte(total);
        }
}

// Each character's fill and shape, with the face's glyph indexes for kerning; a character the face lacks goes to
// the missing list.
void RasteriseGlyphs(const FontRecipe& recipe, FT_Face face, FT_Stroker stroker, std::vector<GlyphLayers>& all,
                     std::vector<FT_UInt>& indexes, RasterisedFont& font)
{
    const bool outlined = recipe.outlineWidth > 0.0f;
    for (char32_t code : recipe.characters)
    {
        FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the face's placeholder for characters it lacks. Embedded bitmaps are refused
        // because the stroker needs an outline.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        {
            font.missing.push_back(code);
            continue;
        }
        GlyphLayers layers;
        layers.code = code;
        // Advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 650 gives 10, 672
        // (10.5 pixels) gives 11.
        layers.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        {
            font.missing.push_back(code);
            continue;
        }
        // RenderLayer consumes the glyph it is given, so the fill is drawn from a copy and the
        // original is kept for the stroker.
        FT_Glyph fillCopy = nullptr;
        FT_Glyph_Copy(glyph, &fillCopy);
        RenderLayer(fillCopy, layers.fill);
        if (outlined)
        {
            // The stroke replaces the original glyph and is a band along the contour, hollow in
            // thick parts; the union with the fill closes it.
            FT_Glyph_Stroke(&glyph, stroker, 1);
            Coverage stroke;
            RenderLayer(glyph, stroke);
            layers.shape = Union(layers.fill, stroke);
        }
        else
        {
            layers.shape = layers.fill;
            FT_Done_Glyph(glyph);
        }
        // The two vectors must grow together: CollectKernings pairs them by position, and a
        // character sent to the missing list enters neither.
        all.push_back(std::move(layers));
        indexes.push_back(index);
    }
}

void ReadFaceMetrics(const FontRecipe& recipe, FT_Face face, int effectPad, RasterisedFont& font)
{
    font.faceName =
        std::string(face->family_name ? face->family_name : "") +
        (face->style_name && std::string(face->style_name) != "Book" ? std::string(" ") + face->style_name : "");
    font.size = recipe.pixelSize;
    // The ascender is rounded up so that the tallest letters keep their top row: 1100 / 64 gives
    // 18, and a pad of 2 makes the base 20. The line height is rounded to the nearest pixel and
    // gets the pad both above and below.
    font.base = static_cast<int>((face->size->metrics.ascender + 63) >> 6) + effectPad;
    font.lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6) + 2 * effectPad;
    if (recipe.outlineWidth > 0.0f)
        for (int c = 0; c < 3; ++c)
            font.clearColor[c] = ToByte((&recipe.outlineColor.r)[c]);
}

// Every image starts the same distance left of the pen, far enough for the widest left overhang, because the
// layout draws an image at the pen position itself.
void ComposeImages(const FontRecipe& recipe, const std::vector<GlyphLayers>& all, int effectPad, RasterisedFont& font)
{
    std::vector<Bounds> boxes(all.size());
    int leftPad = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        boxes[i].Add(all[i].shape);
        if (recipe.shadowOpacity > 0.0f)
            boxes[i].Add(all[i].shape, recipe.shadowX, recipe.shadowY);
        // Only overhang left of the pen counts: a left edge of -3 asks for a pad of 3, a positive
        // one for none.
        if (!boxes[i].Empty())
            leftPad = std::max(leftPad, -boxes[i].left);
    }
    for (size_t i = 0; i < all.size(); ++i)
    {
        GlyphImage image;
        image.code = all[i].code;
        image.xadvance = all[i].advance + effectPad;
        if (boxes[i].Empty())
        {
            // A blank glyph keeps its advance, so a space still moves the pen, but it gets no
            // pixels.
            image.blank = true;
            image.width = image.height = 1;
        }
        else
        {
            Bounds box = boxes[i];
            // With a leftPad of 3, a glyph spanning 1 to 9 gets an image 12 wide and starts in its
            // column 4; the columns before it sample as 0.
            box.left = -leftPad;
            box.right = std::max(box.right, box.left + 1);
            ComposeGlyph(recipe, all[i], box, font.clearColor, image);
            // The top is negative above the baseline: base 20 and top -15 put the image 5 below
            // the line top.
            image.yoffset = font.base + box.top;
        }
        font.glyphs.push_back(std::move(image));
    }
}

void CollectKernings(FT_Face face, const std::vector<GlyphLayers>& all, const std::vector<FT_UInt>& indexes,
                     RasterisedFont& font)
{
    if (!FT_HAS_KERNING(face))
        return;
    // Order matters in kerning, so both directions of a pair are asked for, as is each glyph with
    // itself. The work grows with the square of the glyph count: 200 glyphs mean 40,000 lookups.
    for (size_t a = 0; a < indexes.size(); ++a)
        for (size_t b = 0; b < indexes.size(); ++b)
        {
            FT_Vector delta{};
            if (FT_Get_Kerning(face, indexes[a], indexes[b], FT_KERNING_DEFAULT, &delta) != 0)
                continue;
            // The delta is in 64ths of a pixel, so -128 becomes -2. Pairs that round to 0 are left
            // out of the list.
            int amount = static_cast<int>(std::lround(delta.x / 64.0));
            if (amount != 0)
                font.kernings.push_back({all[a].code, all[b].code, amount});
        }
}
} // namespace

bool RasteriseFont(const FontRecipe& recipe, RasterisedFont& font, std::string& error)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType did not start";
        return false;
    }
    FT_Face face = nullptr;
    // The size is set only if the face opened. Closing the library also releases a face it still
    // holds, so this branch needs no separate call for it.
    if (FT_New_Face(library, recipe.facePath.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, recipe.pixelSize) != 0)
    {
        error = systemfiles::MissingFileMessage("face", recipe.facePath, recipe.facePackage);
        FT_Done_FreeType(library);
        return false;
    }
    FT_Stroker stroker = nullptr;
    if (recipe.outlineWidth > 0.0f)
    {
        // The radius is in 64ths of a pixel: a width of 1.5 becomes 96 and reaches 1.5 pixels
        // outward from the contour.
        FT_Stroker_New(library, &stroker);
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(recipe.outlineWidth * 64.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }

    std::vector<GlyphLayers> all;
    std::vector<FT_UInt> indexes;
    RasteriseGlyphs(recipe, face, stroker, all, indexes, font);
    // Rounded up to whole pixels, so a 1.5 pixel outline reserves 2; without an outline it is 0
    // and the metrics stay those of the face.
    const int effectPad = static_cast<int>(std::ceil(recipe.outlineWidth));
    ReadFaceMetrics(recipe, face, effectPad, font);
    ComposeImages(recipe, all, effectPad, font);
    CollectKernings(face, all, indexes, font);

    // The stroker and the face belong to the library and must go before it.
    if (stroker)
        FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Lacking characters do not make the call fail; the caller finds them in font.missing.
    return true;
}
} // namespace fontgen
