// The lock files that hold a serial port: what they name (process, program, owner), where they are
// looked for, and what the user is told of them. Lock folders here are temporary folders.
#include <cstdint>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include "comms/serial/SerialPortLock.h"

namespace {

// Copies the int32 into four bytes in the host's byte order. The cases below expect LockFilePid to
// read those bytes back as the same number.
QByteArray binaryPid(std::int32_t pid)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &pid, 4);
    return b;
}

// WriteOnly truncates, so each call replaces the whole file. A failed ASSERT_TRUE here returns
// only from this void helper, so the calling test records the failure and carries on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The kernel's short name for this test process, with its trailing newline trimmed. It is empty if
// /proc cannot be read. It is the name the lock finder should report for a lock whose pid is this
// process.
QString ownName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

} // namespace

// Each case pairs file contents with the pid LockFilePid must return, where 0 means no usable
// process. Exactly four digit bytes must still read as text, so the binary form is expected only
// for bytes that are not digits.
TEST(SerialPortLock, TheProcessALockFileNames)
{
    const struct
    {
        QByteArray contents;
        qint64 pid;
        const char* what;
    } cases[] = {
        {"      1234\n", 1234, "UUCP text, right-aligned"},
        {"1234\ntrelvix\nbench-07\n", 1234, "Qt's form: process, program, host"},
        {"1234", 1234, "four digits are text, not the binary form"},
        {binaryPid(4321), 4321, "the binary form"},
        {"0000051234", 51234, "ten digits, no line end"},
        {"", 0, "empty"},
        {"lock\n", 0, "no number"},
        {"-5\n", 0, "a negative number"},
        {"12ab\n", 0, "digits then letters"},
        {binaryPid(-7), 0, "a negative binary number"},
    };
    // The streamed `what` names the failing case, because the loop otherwise gives every failure
    // the same line.
    for (const auto& c : cases)
        EXPECT_EQ(LockFilePid(c.contents), c.pid) << c.what;
}

// For a device under a subfolder of /dev, the expected names are the path below /dev with each '/'
// made '_' (pts_5), then the bare last part (5).
TEST(SerialPortLock, TheNamesOfADevicesLockFiles)
{
    EXPECT_EQ(SerialLockNames(QStringLiteral("/dev/ttyUSB0")), QStringList{QStringLiteral("LCK..ttyUSB0")});
    EXPECT_EQ(SerialLockNames(QStringLiteral("/dev/pts/5")),
              (QStringList{QStringLiteral("LCK..pts_5"), QStringLiteral("LCK..5")}));

    // A link that names the device (as the simulator's COM port does): the link's own names, then the
    // device's.
    QTemporaryDir dir;
    // An ordinary empty file stands for the device; only its path and the link to it matter to
    // SerialLockNames.
    const QString device = dir.filePath(QStringLiteral("ttyS9"));
    write(device, "");
    const QString link = dir.filePath(QStringLiteral("unit-COM3"));
    // QFile::link makes a symbolic link here, which is how the link's target, and so the device's
    // names, can be found.
    ASSERT_TRUE(QFile::link(device, link));
    // canonicalFilePath resolves any links in the temporary folder's own path, so qtForm matches
    // the resolved path SerialLockNames is expected to use. For example, /tmp/x/ttyS9 becomes
    // _tmp_x_ttyS9.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    QString qtForm = canonical;
    qtForm.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString linkForm = link;
    linkForm.replace(QLatin1Char('/'), QLatin1Char('_'));
    EXPECT_EQ(SerialLockNames(link), (QStringList{QStringLiteral("LCK..") + linkForm, QStringLiteral("LCK..unit-COM3"),
                                                  QStringLiteral("LCK..") + qtForm, QStringLiteral("LCK..ttyS9")}));
}

TEST(SerialPortLock, FoundInTheFirstFolderThatHoldsOne)
{
    QTemporaryDir first, second;
    const QStringList folders{first.path(), second.path()};
    const QString device = QStringLiteral("/dev/pts/77");
    // With no lock file in either folder the result is empty, so the test of it is false.
    EXPECT_FALSE(FindSerialPortLock(device, folders));

    // A UUCP-form lock under the bare name, placed only in the second folder, must still be found
    // there.
    write(second.filePath(QStringLiteral("LCK..77")), "      1\n");
    auto lock = FindSerialPortLock(device, folders);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->path, second.filePath(QStringLiteral("LCK..77")));
    EXPECT_EQ(lock->pid, 1);

    // Now the first folder holds a lock too, and it must be returned ahead of the one already in
    // the second folder.
    write(first.filePath(QStringLiteral("LCK..pts_77")), "      1\n");
    lock = FindSerialPortLock(device, folders);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->path, first.filePath(QStringLiteral("LCK..pts_77")));
    // owner is the user name that owns the lock file, as QFileInfo reports it.
    EXPECT_EQ(lock->owner, QFileInfo(lock->path).owner());
}

TEST(SerialPortLock, RunningLeftOverOrTakenOverByAnotherProgram)
{
    QTemporaryDir dir;
    const QString device = QStringLiteral("/dev/pts/78");
    const QString path = dir.filePath(QStringLiteral("LCK..pts_78"));
    // This process is certainly running, so a lock naming this pid tests the live case.
    const qint64 self = ::getpid();
    // A process number that no process holds: the highest a pid can be is below this.
    const qint64 gone = 4194304 + 1;
    // For a live pid the program name comes from the process even when the file names none, as in
    // the UUCP case. For an ended pid it is the base name the file gives, or empty. A live pid
    // whose file names a different program counts as not running.
    const struct
    {
        QByteArray contents;
        bool running;
        QString program;
        const char* what;
    } cases[] = {
        {QByteArray::number(self).rightJustified(10) + "\n", true, ownName(), "a running process, UUCP form"},
        {QByteArray::number(self) + "\n" + ownName().toLocal8Bit() + "\nhost\n", true, ownName(),
         "a running process, Qt's form"},
        {QByteArray::number(gone) + "\ntrelvix\nhost\n", false, QStringLiteral("trelvix"),
         "a process that has ended: the program the file names"},
        {QByteArray::number(gone).rightJustified(10) + "\n", false, QString(), "ended, UUCP form: no program"},
        {QByteArray::number(self) + "\n/usr/bin/minicom\nhost\n", false, QStringLiteral("minicom"),
         "the number now used by another program"},
    };
    for (const auto& c : cases) {
        // The same path is overwritten for every case, and only this one folder is searched.
        write(path, c.contents);
        const auto lock = FindSerialPortLock(device, {dir.path()});
        ASSERT_TRUE(lock) << c.what;
        EXPECT_EQ(lock->running, c.running) << c.what;
        EXPECT_EQ(lock->program, c.program) << c.what;
    }
}

TEST(SerialPortLock, WhatTheUserIsTold)
{
    // The fields in order are lock path, pid, program, running, and owner.
    SerialPortLock running{QStringLiteral("/run/lock/LCK..pts_5"), 1234, QStringLiteral("minicom"), true,
                           QStringLiteral("ann")};
    // `left` is a lock whose process has ended and whose program is unknown. `unnamed` also has
    // pid 0, the value LockFilePid gives for an unreadable file.
    SerialPortLock left = running;
    left.running = false;
    left.program = QString();
    SerialPortLock unnamed = left;
    unnamed.pid = 0;
    const QString device = QStringLiteral("/dev/pts/5");

    // The first argument is the COM number, shown as COM3 in both the long text and the short
    // status.
    const QString inUse = PortLockedText(3, device, running);
    EXPECT_TRUE(inUse.startsWith(QStringLiteral("COM3 (/dev/pts/5) is in use: its lock file "
                                                "/run/lock/LCK..pts_5 names process 1234 (minicom), which is "
                                                "running and holds the port.")))
        << inUse.toStdString();
    EXPECT_EQ(PortLockedStatus(3, running), QStringLiteral("COM3 in use by process 1234 (minicom)"));

    // A lock left behind by an ended process is worded as "locked", not "in use". The owner checks
    // below show the user who can remove the file.
    const QString leftOver = PortLockedText(3, device, left);
    EXPECT_TRUE(leftOver.startsWith(QStringLiteral("COM3 (/dev/pts/5) is locked: its lock file "
                                                   "/run/lock/LCK..pts_5 names process 1234, which is no "
                                                   "longer running.")))
        << leftOver.toStdString();
    EXPECT_TRUE(leftOver.contains(QStringLiteral("it belongs to the user ann")));
    EXPECT_TRUE(leftOver.contains(QStringLiteral("Ask ann or an administrator to delete /run/lock/LCK..pts_5")));
    EXPECT_EQ(PortLockedStatus(3, left), QStringLiteral("COM3 locked by a left-over lock file"));

    // With pid 0 the text names no process number at all.
    const QString noProcess = PortLockedText(3, device, unnamed);
    EXPECT_TRUE(noProcess.contains(QStringLiteral("names no process that can be read"))) << noProcess.toStdString();
    EXPECT_EQ(PortLockedStatus(3, unnamed), QStringLiteral("COM3 locked by a lock file"));
}
