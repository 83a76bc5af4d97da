#include "shell/profiles/CNonogramsPlayer.h"

void CNonogramsPlayer::Load(const pugi::xml_document& document)
{
    CBasePlayer::Load(document);
    LoadGameElement(document, false);
    FoldModeInto(GameMode_Normal, GameMode_Relaxed);
}

void CNonogramsPlayer::SetCurrentMode(GameMode) { CMahjongPlayer::SetCurrentMode(GameMode_Relaxed); }
