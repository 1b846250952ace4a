// Test entry point: a QApplication under the offscreen platform, and a private profile, install,
// temp and data folder for the whole run so no test touches the user's own.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Profile.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("TRELVIX_TEMP_DIR", (root.path() + "/temp").toUtf8());
    qputenv("TRELVIX_DATA_DIR", (root.path() + "/data").toUtf8());
    Profile::UseFile(root.path() + "/profile.ini");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    Profile::UseFile({});
    return rc;
}
