// The password store when its keyring module cannot be loaded: every call answers "no keyring" with a
// sentence naming the module and the reason, and nothing is reported stored.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ftp/FtpPasswordStore.h"
#include "platform/ftp/KeyringModuleApi.h"

namespace {

using FtpPasswordStore::Status;

TEST(KeyringModule, AModuleThatCannotBeLoadedAnswersNoKeyringWithItsReason)
{
    QTemporaryDir empty;
    QTemporaryDir broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    QFile junk(QDir(broken.path()).filePath(QString::fromLatin1(keyring::kModuleFileName)));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared object");
    junk.close();

    struct Case
    {
        QString folder;
        const char* reason; // part of the message
    };
    for (const Case& c : {Case{empty.path(), "it is not in"}, Case{broken.path(), "libtrelvix-keyring.so"}}) {
        FtpPasswordStore::SetModuleFolder(c.folder);
        const FtpPasswordStore::Result results[] = {
            FtpPasswordStore::Write("ftp.a", "u1", "one"),
            FtpPasswordStore::Read("ftp.a", "u1"),
            FtpPasswordStore::Remove("ftp.a", "u1"),
        };
        for (const FtpPasswordStore::Result& r : results) {
            EXPECT_EQ(r.status, Status::NoKeyring) << c.folder.toStdString();
            EXPECT_TRUE(r.password.isEmpty());
            EXPECT_TRUE(r.error.contains("The keyring cannot be used: its module (libtrelvix-keyring.so)"))
                << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.reason))) << r.error.toStdString();
        }
    }
    FtpPasswordStore::SetModuleFolder({});
}

} // namespace
