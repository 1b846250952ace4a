#pragma once
// The body of the entry point of a test program that makes the application object itself in place
// of a plain QApplication: the offscreen platform, private profile, install, temp and data folders
// for the whole run, the registered messages, then every test.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/TrelvixApp.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"

// `keepRunningWithoutWindows`: the application does not quit when its last window closes.
inline int RunTestsInApplication(int& argc, char** argv, bool keepRunningWithoutWindows)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("TRELVIX_TEST_ROOT", root.path().toUtf8());
    qputenv("TRELVIX_TEMP_DIR", (root.path() + "/temp").toUtf8());
    qputenv("TRELVIX_DATA_DIR", (root.path() + "/data").toUtf8());
    qputenv("TRELVIX_INSTALL_DIR", (root.path() + "/install").toUtf8());
    Profile::UseFile(root.path() + "/profile.ini");
    CTrelvixApp app(argc, argv);
    if (keepRunningWithoutWindows)
        app.setQuitOnLastWindowClosed(false);
    msg::RegisterAll();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    Profile::UseFile({});
    return rc;
}
