// The configuration store (xml/config.xml): read through the resource cache, then asked for values of each kind.
#include "support/FuzzHost.h"

#include "CConfig.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QEL::CConfig config;
    config.Load(qelfuzz::PutInput("config.xml", data, size));
    for (const char* key : {"game_type", "use_log", "levels_in_pack", "a", "id"})
    {
        int number = 0;
        float fraction = 0.0f;
        bool flag = false;
        std::string text;
        config.GetInt(key, &number);
        config.GetFloat(key, &fraction);
        config.GetBool(key, &flag);
        config.GetString(key, &text);
    }
    qelfuzz::EndInput();
    return 0;
}
