// Events travel only through an application object: this program keeps one for all its
// tests. Its main thread uses the store-platform dispatcher the application makes.

#include "corelib/kernel/zcoreapplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override { app.reset(); }

private:
    char arg0[32] = "tst_corelib_kernel_timers";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
