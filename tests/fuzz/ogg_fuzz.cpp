// An Ogg Vorbis file through the sound service: decoded whole as a static sound, then streamed, once looped,
// from the resource cache on the null OpenAL output.
#include "support/FuzzHost.h"

#include "CSound.h"
#include "CSoundManager.h"

#include <string>

namespace
{
constexpr int kStreamRefills = 6;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartEngineProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QEL::CSoundManager& manager = qelfuzz::Engine().GetSoundManager();
    const std::string path = qelfuzz::PutInput("sound.ogg", data, size);
    {
        QEL::CSound whole(manager);
        if (whole.Load(path, false, false, 1.0f))
        {
            whole.Play();
            whole.Stop();
        }
    }
    for (const bool looped : {false, true})
    {
        QEL::CSound streamed(manager);
        if (!streamed.Load(path, looped, true, 1.0f))
            continue;
        streamed.Play();
        for (int refill = 0; refill < kStreamRefills; ++refill)
            streamed.UpdateStream();
        streamed.Stop();
    }
    qelfuzz::EndInput();
    return 0;
}
