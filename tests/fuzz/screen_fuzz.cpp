// A screen file read by the widget tree loader into a container, with the templates it names from the shipped
// and fixture data, then updated and drawn for a few frames.
#include "support/FuzzFrames.h"
#include "support/FuzzHost.h"

#include "CBaseWidget.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::Engine();
    const std::string path = qelfuzz::PutInput("screen.xml", data, size);
    QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
    root->LoadFromXML(path);
    qelfuzz::PlayFrames(root, 3);
    root->Destroy();
    qelfuzz::EndInput();
    return 0;
}
