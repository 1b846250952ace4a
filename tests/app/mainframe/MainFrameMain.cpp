// Entry point of the main-frame tests: the application object itself in place of a plain
// QApplication, under the offscreen platform, with private profile, install, temp and data folders.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AppMessages.h"
#include "Profile.h"
#include "TrelvixApp.h"

int main(int argc, char** argv)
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
    app.setQuitOnLastWindowClosed(false);
    msg::RegisterAll();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    Profile::UseFile({});
    return rc;
}
