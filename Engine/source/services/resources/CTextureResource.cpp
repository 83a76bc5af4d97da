/*
 * Holds either a texture of its own or the shared fallback, and m_UsesFallback tells which, so
 * that only its own is deleted. Load falls back whenever reading or creating the texture fails.
 */
#include "CTextureResource.h"

#include "CGameApplication.h"
#include "CResourceManager.h"
#include "CTexture.h"
#include "ITextureManager.h"

namespace QEL
{
namespace
{
constexpr int32_t FallbackSize = 32;
}

CTextureResource::~CTextureResource() { DeleteOwnTexture(); }

// The manager lets go of the texture before it is deleted. m_UsesFallback must still describe the
// old texture here, so callers change it afterwards.
void CTextureResource::DeleteOwnTexture()
{
    if (m_Texture && !m_UsesFallback)
    {
        if (ITextureManager* textures = m_Owner.GetTextureManager())
            textures->ReleaseTexture(*m_Texture);
        delete m_Texture;
    }
    m_Texture = nullptr;
}

// False still leaves a resource that can be drawn, with the fallback's texture and size.
bool CTextureResource::Load(const std::string& path)
{
    ITextureManager* textures = m_Owner.GetTextureManager();
    if (IResource::Load(path) && textures && textures->CreateTexture(*this))
        return true;
    UseFallback(m_Owner.GetFallbackTextureResource()->GetTexture());
    return false;
}

void CTextureResource::SetTexture(CTexture* texture, int32_t width, int32_t height)
{
    DeleteOwnTexture();
    m_Texture = texture;
    m_UsesFallback = false;
    m_Width = width;
    m_Height = height;
}

void CTextureResource::UseFallback(CTexture* fallbackTexture)
{
    DeleteOwnTexture();
    // The bytes of a file that gave no texture are of no further use.
    FreeData();
    m_Texture = fallbackTexture;
    m_UsesFallback = true;
    m_Width = FallbackSize;
    m_Height = FallbackSize;
}
CTextureResource* GetFallbackTextureResource()
{
    return g_GameApplication ? g_GameApplication->GetResourceManager().GetFallbackTextureResource() : nullptr;
}
} // namespace QEL
