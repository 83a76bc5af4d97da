// A font descriptor (BMFont XML) named by a fonts list, read by the font manager, then a text laid out and drawn
// with the font.
#include "support/FuzzFrames.h"
#include "support/FuzzHost.h"

#include "CBaseWidget.h"
#include "CFontManager.h"
#include "CResourceManager.h"
#include "CTextWidget.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    // The page stays cached for the whole run, so each input costs its descriptor and not a texture load.
    qelfuzz::Engine().GetResourceManager().GetResource("fonts/text.png");
    qelfuzz::PutInput("fonts.xml",
                      std::string("<fonts><font name=\"fuzz\" descPath=\"fuzz/font.xml\" texturePath=\"fonts/text.png\"/>"
                                  "</fonts>"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QEL::CGameApplication& engine = qelfuzz::Engine();
    qelfuzz::PutInput("font.xml", data, size);
    QEL::CFontManager fonts(engine.GetResourceManager());
    fonts.LoadFonts("fuzz/fonts.xml");
    // The text widget is deleted by the end of the input, before the font it points to.
    if (QEL::CFont* font = fonts.GetFont("fuzz"))
    {
        font->FindGlyph('A');
        font->GetKerning('A', 'V');
        QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
        QEL::veltrum::ui::CTextWidget* text = QEL::veltrum::ui::CTextWidget::Create();
        text->SetMaxWidth(200.0f);
        text->SetFontAndText(font, L"AV To, wrap\nthis line \x00e9\x4e2d\x6587 of several words");
        root->AddChild(text);
        qelfuzz::PlayFrames(root, 1);
        root->Destroy();
        qelfuzz::EndInput();
    }
    qelfuzz::EndInput();
    return 0;
}
