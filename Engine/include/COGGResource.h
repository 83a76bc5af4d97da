#pragma once
// An Ogg Vorbis file kept whole in memory; the sound decodes it from these bytes.

#include "IResource.h"

namespace QEL
{
class COGGResource : public IResource
{
  public:
    using IResource::IResource;
    bool Load(const std::string& path) override;
};
} // namespace QEL
