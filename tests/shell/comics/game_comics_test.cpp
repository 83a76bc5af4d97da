// Each game's own comics over a plain scene of the headless program: the files its configuration names, each a
// single page (the player shows only a comic's first page), the game's own picture and subtitle in both languages
// and the page's sound. The shown page is written to the screenshots.
#include "support/ShellScreen.h"

#include "CImageWidget.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "shell/GameOwnFiles.h"
#include "shell/comics/CComics.h"

#include <string>

namespace
{
struct GameComic
{
    const char* game;
    const char* key;
    const char* language;
    const char* page;
    const char* subtitle;
    const char* sound;
};

// The lines a text widget shows: its glyphs stand in the text's order, left to right, so each glyph placed left of
// the one before it starts a line.
size_t SubtitleLines(const QEL::veltrum::ui::CTextWidget& text)
{
    size_t lines = text.GetUsedGlyphs() > 0 ? 1 : 0;
    for (int32_t glyph = 1; glyph < text.GetUsedGlyphs(); ++glyph)
    {
        const float x = text.GetGlyphImages()[size_t(glyph)]->GetPosition().x;
        lines += x < text.GetGlyphImages()[size_t(glyph - 1)]->GetPosition().x ? 1 : 0;
    }
    return lines;
}

void PrintTo(const GameComic& comic, std::ostream* out) { *out << comic.game << " " << comic.key; }

class GameComics : public qeltest::ShellScreenTest, public testing::WithParamInterface<GameComic>
{
};

TEST_P(GameComics, ShowTheGamesOwnSinglePageWithItsSubtitleAndSound)
{
    const GameComic& comic = GetParam();
    UseGame(comic.game);
    UseLanguage(comic.language);
    const std::string file = GameOwnString(comic.key, "");
    ASSERT_NE(file, "") << "the game names no " << comic.key;
    CComics* comics = CComics::Create();
    comics->Load(file);
    Scene()->AddChild(comics);
    ASSERT_EQ(comics->GetPages().size(), 1u) << "a page the player can never see";
    QEL::veltrum::ui::CImageWidget* page = comics->GetPages().front();
    EXPECT_EQ(page->GetOriginalSize(), QEL::Vector(1280.0f, 720.0f, 0.0f)) << "the stand-in for a missing picture";
    EXPECT_EQ(page->GetTexturePath(), comic.page);
    const std::wstring subtitle = application.GetLocalization().GetText(comic.subtitle);
    EXPECT_NE(subtitle, application.GetLocalization().GetDefaultText());
    EXPECT_EQ(comics->GetSubtitleText()->GetText(), subtitle);
    EXPECT_EQ(comics->GetSoundNames(), std::vector<std::string>{comic.sound});
    RunFor(0.5);
    EXPECT_LE(SubtitleLines(*comics->GetSubtitleText()), 2u) << "the subtitle's box holds two lines";
    ASSERT_TRUE(Screenshot(std::string("comics_") + comic.game + "_" + std::string(comic.key) + "_" + comic.language));
}

INSTANTIATE_TEST_SUITE_P(
    Games, GameComics,
    testing::Values(GameComic{"mahjong", GameOwnKeys::kStartComics, "en", "images/comics/start.jpg",
                              "mahjong_comics_start", "tile_select"},
                    GameComic{"mahjong", GameOwnKeys::kStartComics, "ru", "images/comics/start.jpg",
                              "mahjong_comics_start", "tile_select"},
                    GameComic{"mahjong", GameOwnKeys::kFinalComics, "en", "images/comics/final.jpg",
                              "mahjong_comics_final", "trophy"},
                    GameComic{"mahjong", GameOwnKeys::kFinalComics, "ru", "images/comics/final.jpg",
                              "mahjong_comics_final", "trophy"},
                    GameComic{"nonograms", GameOwnKeys::kStartComics, "en", "images/comics/nonograms_start.jpg",
                              "nonograms_comics_start", "tile_select"},
                    GameComic{"nonograms", GameOwnKeys::kStartComics, "ru", "images/comics/nonograms_start.jpg",
                              "nonograms_comics_start", "tile_select"},
                    GameComic{"nonograms", GameOwnKeys::kFinalComics, "en", "images/comics/nonograms_final.jpg",
                              "nonograms_comics_final", "trophy"},
                    GameComic{"nonograms", GameOwnKeys::kFinalComics, "ru", "images/comics/nonograms_final.jpg",
                              "nonograms_comics_final", "trophy"}),
    [](const testing::TestParamInfo<GameComic>& info) {
        return std::string(info.param.game) + "_" + info.param.key + "_" + info.param.language;
    });
} // namespace
