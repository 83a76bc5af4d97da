#pragma once
// Plays a sound of the application's bank by name when it starts (or is finished early); it does not wait for
// the sound. A name the bank lacks plays nothing.

#include "CBaseAction.h"

#include <string>

namespace QEL::veltrum::helpers
{
class CPlaySoundAction : public CBaseAction
{
  public:
    static CPlaySoundAction* Create(const std::string& name);

    explicit CPlaySoundAction(const std::string& name);

    void Start() override;
    void Finish() override;

    const std::string& GetSoundName() const { return m_Name; }

  private:
    void Play() const;

    std::string m_Name;
};
} // namespace QEL::veltrum::helpers
