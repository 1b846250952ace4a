#pragma once
// The lock file that keeps a serial port from opening, to tell the user who holds the port.
//
// QSerialPort opens a port only after taking the lock file "LCK..<name>" in the first lock folder it
// can use (SerialLockFolders), <name> being the device path without "/dev/" and with '/' as '_'
// ("/dev/pts/5" -> "LCK..pts_5"); other serial programs take UUCP lock files of the same form named
// after the device itself. A lock whose process has ended is removed by the next open, unless it
// belongs to another user (lock folders are sticky): the port then stays locked until someone
// removes it.
//
// Contents: the process id as text on the first line (UUCP: ten characters, right-aligned; Qt: then
// the program's name and the host's name, one a line), or in the older binary UUCP form a 4-byte
// native integer alone.
//
// Thread rule: any thread (it reads files and /proc only).

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SerialPortLock
{
    QString path;         // the lock file
    qint64 pid = 0;       // the process it names; 0 when it names none that can be read
    QString program;      // that process's name while it runs, else the name the file gives
    bool running = false; // the process named still runs
    QString owner;        // the user the file belongs to
};

// The lock folders QSerialPort looks in, in its order.
QStringList SerialLockFolders();

// The lock file names of `devicePath` and, when it is a link, of the device it names: QSerialPort's
// form first, then the UUCP form of the device's own name; each once.
QStringList SerialLockNames(const QString& devicePath);

// The process id that a lock file's contents name, or 0.
qint64 LockFilePid(const QByteArray& contents);

// The first lock file of `devicePath` in `folders` (in their order); none when there is none.
std::optional<SerialPortLock> FindSerialPortLock(const QString& devicePath,
                                                 const QStringList& folders = SerialLockFolders());

// The box for COM `comNumber` (`device`) that did not open while `lock` was there: who holds the port,
// or that the lock was left behind and who can remove it.
QString PortLockedText(int comNumber, const QString& device, const SerialPortLock& lock);

// The short status of the same ("COM3 in use by process 1234 (minicom)").
QString PortLockedStatus(int comNumber, const SerialPortLock& lock);
