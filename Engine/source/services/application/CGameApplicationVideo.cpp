#include "CGameApplication.h"

#include "OpenAL_AudioInterfaceFactory.h"

#include "video/TheoraVideoManager.h"

namespace QEL
{
namespace
{
// The video library's messages are of no use to the game.
void DiscardVideoLog(const std::string&) {}
} // namespace

void CGameApplication::LoadVideoManager()
{
    m_VideoManager = std::make_unique<platform::video::TheoraVideoManager>();
    m_VideoManager->SetLogFunction(DiscardVideoLog);
    m_VideoManager->SetAudioInterfaceFactory(std::make_unique<OpenAL_AudioInterfaceFactory>(m_SoundManager));
}
} // namespace QEL
