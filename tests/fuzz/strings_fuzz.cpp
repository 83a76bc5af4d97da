// The strings file in both of its forms (the keyed texts document and the spreadsheet workbook), read by the
// localisation through the resource cache, then every key looked up in the chosen language.
#include "support/FuzzHost.h"

#include "CLocalization.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QEL::CGameApplication& engine = qelfuzz::Engine();
    QEL::CLocalization texts(engine.GetResourceManager(), [] { return std::string("en"); });
    texts.Load(qelfuzz::PutInput("strings.xml", data, size));
    for (const std::string& key : texts.GetKeys())
        texts.GetText(key);
    texts.GetText("missing key");
    qelfuzz::EndInput();
    return 0;
}
