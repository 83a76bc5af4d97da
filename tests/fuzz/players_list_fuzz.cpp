// The players list (players.dat) read by the profile manager beside a whole profile.
#include "support/FuzzHost.h"
#include "support/FuzzProfiles.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    qelfuzz::WriteProfileSeedsIfAsked(qelfuzz::ProfileInput::PlayersList);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::LoadProfiles(qelfuzz::ProfileInput::PlayersList, data, size);
    return 0;
}
