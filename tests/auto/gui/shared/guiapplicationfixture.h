#ifndef GUIAPPLICATIONFIXTURE_H
#define GUIAPPLICATIONFIXTURE_H

// One GUI application per test: pixmaps insist on one, and a process holds one at a time.

#include "gui/kernel/zguiapplication.h"
#include "shared/coreapplicationfixture.h"

#include <gtest/gtest.h>

#include <memory>

class GuiApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZCoreApplication::setEventDispatcher(new CountingDispatcher);
        app.reset(new ZGuiApplication(argc, argv));
    }
    void TearDown() override { app.reset(); }

    char arg0[16] = "tst_gui.bin";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZGuiApplication> app;
};

#endif // GUIAPPLICATIONFIXTURE_H
