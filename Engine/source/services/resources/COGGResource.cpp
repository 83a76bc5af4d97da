/*
 * Keeps a sound's file bytes undecoded; CSound decodes them.
 */
#include "COGGResource.h"

namespace QEL
{
bool COGGResource::Load(const std::string& path) { return IResource::Load(path); }
} // namespace QEL
