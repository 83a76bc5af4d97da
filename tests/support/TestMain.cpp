// Test entry point: every test runs headless in a fresh temporary folder that is its HOME, XDG_DATA_HOME and
// working directory, so no test sees another's files or the developer's own save folder.
#include "support/FreshFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QEL_TEST_KEEPS_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QEL_TEST_KEEPS_LIBRARIES 1
#endif
#endif

#ifdef QEL_TEST_KEEPS_LIBRARIES
// The GL driver unloads itself before the sanitizers' last checks, and what it kept or did would then be
// reported without a library name, indistinguishable from our own code: under a sanitizer, loaded libraries stay
// loaded.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

namespace
{
class FreshFolderListener : public testing::EmptyTestEventListener
{
  public:
    void OnTestStart(const testing::TestInfo&) override { m_Folder.Enter(); }
    void OnTestEnd(const testing::TestInfo&) override { m_Folder.Leave(); }

  private:
    qeltest::FreshFolder m_Folder;
};

void SetDefaultEnvironment()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
}
} // namespace

int main(int argc, char** argv)
{
    SetDefaultEnvironment();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolderListener);
    return RUN_ALL_TESTS();
}
