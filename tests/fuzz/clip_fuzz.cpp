// A clip file read by the clip widget, its first animation played and drawn for a few frames.
#include "support/FuzzFrames.h"
#include "support/FuzzHost.h"

#include "CBaseWidget.h"
#include "CClipWidget.h"

#include <pugixml.hpp>

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::Engine();
    const std::string path = qelfuzz::PutInput("clip.xml", data, size);
    // A clip element names its animation as a screen would: here the file's first one.
    pugi::xml_document document;
    document.load_buffer(data, size);
    const std::string animation = document.document_element().first_child().name();

    QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
    QEL::veltrum::ui::CClipWidget* clip = QEL::veltrum::ui::CClipWidget::Create();
    root->AddChild(clip);
    clip->LoadFromXML(path, animation);
    clip->Play(true);
    qelfuzz::PlayFrames(root, 4, 0.1f);
    clip->Stop();
    root->Destroy();
    qelfuzz::EndInput();
    return 0;
}
