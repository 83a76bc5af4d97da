// The texture service's steps of the engine load, called in order once the device exists.
#include "CGameApplication.h"

namespace QEL
{
void CGameApplication::LoadFallbackTexture() { m_TextureManager->Init(); }

void CGameApplication::LoadTextureAtlases() { m_TextureAtlases.LoadAtlases(m_AtlasFolder); }
} // namespace QEL
