// A particle emitter description read by the emitter widget, then played and drawn for a few frames.
#include "support/FuzzFrames.h"
#include "support/FuzzHost.h"

#include "CBaseWidget.h"
#include "CEmmiterWidget.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::Engine();
    const std::string path = qelfuzz::PutInput("effect.xml", data, size);
    QEL::veltrum::ui::CBaseWidget* root = QEL::veltrum::ui::CBaseWidget::Create();
    QEL::veltrum::particles::CEmmiterWidget* emitter = QEL::veltrum::particles::CEmmiterWidget::Create();
    root->AddChild(emitter);
    emitter->LoadFromFile(path);
    emitter->Play(0.0f);
    emitter->Shoot(8);
    qelfuzz::PlayFrames(root, 4, 0.05f);
    root->Destroy();
    qelfuzz::EndInput();
    return 0;
}
