// A scrambled player file (with its side file) read by the profile manager into the game's profile class.
#include "support/FuzzHost.h"
#include "support/FuzzProfiles.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    qelfuzz::WriteProfileSeedsIfAsked(qelfuzz::ProfileInput::PlayerFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::LoadProfiles(qelfuzz::ProfileInput::PlayerFile, data, size);
    return 0;
}
