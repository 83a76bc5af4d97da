#pragma once
// Value types of the graphics device: results, formats, render and sampler states with their values, and the
// small records passed to the device. Enumerations are our own numbering; the names follow the device operations
// the renderer makes.

#include <cstdint>

struct SDL_Window;

namespace platform::gfx
{
enum class Result
{
    Ok,
    Fail,
    InvalidCall,
    OutOfMemory,
    NotAvailable,
    DeviceLost,
    DeviceNotReset,
};

inline bool Succeeded(Result result) { return result == Result::Ok; }

// Pixel formats. Textures are always held as A8R8G8B8 (bytes B, G, R, A in memory); the other values describe
// files, and the image loader expands them.
enum class Format
{
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    L8,
    A8L8,
    P8,
    Dxt1,
    Dxt3,
    Dxt5,
    D24S8,
    Index16,
};

enum class Pool
{
    Default,
    Managed,
    SystemMem,
};

enum Usage : uint32_t
{
    UsageNone = 0,
    UsageDynamic = 1,
    UsageWriteOnly = 2,
};

enum LockFlags : uint32_t
{
    LockNone = 0,
    LockDiscard = 1,
    LockNoOverwrite = 2,
    LockReadOnly = 4,
};

enum ClearFlags : uint32_t
{
    ClearTarget = 1,
    ClearZBuffer = 2,
    ClearStencil = 4,
};

// Flexible vertex format bits: position (3 floats), diffuse (32-bit 0xAARRGGBB), one texture pair (2 floats),
// laid out in that order. The renderer's vertex is FvfXyz | FvfDiffuse | FvfTex1.
enum FvfBits : uint32_t
{
    FvfXyz = 0x002,
    FvfDiffuse = 0x040,
    FvfTex1 = 0x100,
};

enum class PrimitiveType
{
    TriangleList,
    LineList,
};

enum class TransformState
{
    World,
    View,
    Projection,
};

enum class RenderState
{
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    BlendOp,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    StencilEnable,
    StencilFunc,
    StencilRef,
    StencilMask,
    StencilWriteMask,
    StencilFail,
    StencilZFail,
    StencilPass,
    ColorWriteEnable,
    CullMode,
    FillMode,
    ShadeMode,
    Lighting,
    Clipping,
    ClipPlaneEnable,
    DiffuseMaterialSource,
    MultisampleAntialias,
    AntialiasedLineEnable,
    ScissorTestEnable,
    Count,
};

enum class SamplerState
{
    AddressU,
    AddressV,
    MagFilter,
    MinFilter,
    MipFilter,
    MaxMipLevel,
    MaxAnisotropy,
    MipMapLodBias,
    SrgbTexture,
    Count,
};

// Texture stage operations: what a stage makes of its texture and the vertex colour. Stage 0 is applied; later
// stages only accept Disable.
enum class TextureStageState
{
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    Count,
};

enum TextureOp : uint32_t
{
    TopDisable = 0,
    TopSelectArg1 = 1,
    TopSelectArg2 = 2,
    TopModulate = 3,
};

enum TextureArg : uint32_t
{
    TaDiffuse = 0,
    TaTexture = 1,
    TaCurrent = 2,
};

enum Blend : uint32_t
{
    BlendZero = 1,
    BlendOne,
    BlendSrcColor,
    BlendInvSrcColor,
    BlendSrcAlpha,
    BlendInvSrcAlpha,
    BlendDestAlpha,
    BlendInvDestAlpha,
    BlendDestColor,
    BlendInvDestColor,
    BlendSrcAlphaSat,
};

enum BlendOperation : uint32_t
{
    BlendOpAdd = 1,
    BlendOpSubtract,
    BlendOpRevSubtract,
    BlendOpMin,
    BlendOpMax,
};

enum Compare : uint32_t
{
    CmpNever = 1,
    CmpLess,
    CmpEqual,
    CmpLessEqual,
    CmpGreater,
    CmpNotEqual,
    CmpGreaterEqual,
    CmpAlways,
};

enum StencilOperation : uint32_t
{
    StencilOpKeep = 1,
    StencilOpZero,
    StencilOpReplace,
    StencilOpIncrSat,
    StencilOpDecrSat,
    StencilOpInvert,
    StencilOpIncr,
    StencilOpDecr,
};

enum Cull : uint32_t
{
    CullNone = 1,
    CullClockwise,
    CullCounterClockwise,
};

enum ColorWrite : uint32_t
{
    ColorWriteRed = 1,
    ColorWriteGreen = 2,
    ColorWriteBlue = 4,
    ColorWriteAlpha = 8,
    ColorWriteAll = 15,
};

enum TextureFilter : uint32_t
{
    FilterNone = 0,
    FilterPoint,
    FilterLinear,
    FilterAnisotropic,
};

enum TextureAddress : uint32_t
{
    AddressWrap = 1,
    AddressMirror,
    AddressClamp,
};

enum class DeviceType
{
    Hal,
    Reference,
};

enum CreateFlags : uint32_t
{
    CreateSoftwareVertexProcessing = 1,
    CreateHardwareVertexProcessing = 2,
    CreateMixedVertexProcessing = 4,
    CreateMultithreaded = 8,
};

struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::X8R8G8B8;
};

// What the device presents into. The device draws straight into the window when the window's drawable has this
// size and the buffers asked for; otherwise into its own back buffer of this size, scaled to the window's
// drawable on Present, as a windowed swap chain does.
struct PresentParameters
{
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::X8R8G8B8;
    SDL_Window* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D24S8;
    bool presentIntervalImmediate = true;
};

// A rectangle of back-buffer pixels: left and top inside, right and bottom just outside.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Viewport
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct Caps
{
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 1;
    uint32_t maxPrimitiveCount = 0;
    uint32_t maxVertexIndex = 0;
    bool nonPowerOfTwoTextures = true;
};

// A locked texture level: `pitch` is the number of bytes from one row to the next, which may exceed
// width x 4; writers must step rows by it.
struct LockedRect
{
    int pitch = 0;
    void* bits = nullptr;
};

// A packed 0xAARRGGBB colour.
constexpr uint32_t ColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
} // namespace platform::gfx
