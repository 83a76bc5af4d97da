#include "shell/profiles/CNonogramsPlayer.h"

void CNonogramsPlayer::Load(const pugi::xml_document& document)
{
    CBasePlayer::Load(document);
    LoadGameElement(document, false);
}
