// Each game's comics at each common screen shape: the close button, the subtitle and the framed page lie wholly
// inside the view, whether the comics opened at that shape or the view changed under it, in both languages.
#include "support/ScreenShapes.h"
#include "support/ShellScreen.h"

#include "CImageWidget.h"
#include "shell/GameOwnFiles.h"
#include "shell/comics/CComics.h"

#include <string>

namespace
{
struct ComicsShape
{
    const char* game;
    const char* key;
    const char* language;
};

void PrintTo(const ComicsShape& comic, std::ostream* out) { *out << comic.game << " " << comic.key << " " << comic.language; }

class ComicsScreenShapes : public qeltest::ShellScreenTest, public testing::WithParamInterface<ComicsShape>
{
};

TEST_P(ComicsScreenShapes, TheCloseButtonSubtitleAndPageLieInsideTheView)
{
    const ComicsShape& comic = GetParam();
    UseGame(comic.game);
    UseLanguage(comic.language);
    CComics* comics = CComics::Create();
    comics->Load(GameOwnString(comic.key, ""));
    Scene()->AddChild(comics);
    RunFor(0.6);
    ASSERT_NE(comics->GetCloseButton(), nullptr);
    ASSERT_EQ(comics->GetPages().size(), 1u);
    const std::vector<QEL::veltrum::ui::CBaseWidget*> figures = {
        comics->GetPages().front(), comics->GetChildByName("frame", true), comics->GetChildByName("page_border", true),
        comics->GetChildByName("subtitle_panel", true)};
    qeltest::ExpectInsideAtEveryShape(application, comics, [this] { Frames(2); }, {}, figures);
}

INSTANTIATE_TEST_SUITE_P(Games, ComicsScreenShapes,
                         testing::Values(ComicsShape{"mahjong", GameOwnKeys::kStartComics, "en"},
                                         ComicsShape{"mahjong", GameOwnKeys::kFinalComics, "ru"},
                                         ComicsShape{"nonograms", GameOwnKeys::kStartComics, "ru"},
                                         ComicsShape{"nonograms", GameOwnKeys::kFinalComics, "en"}),
                         [](const testing::TestParamInfo<ComicsShape>& info) {
                             return std::string(info.param.game) + "_" + info.param.key + "_" + info.param.language;
                         });
} // namespace
