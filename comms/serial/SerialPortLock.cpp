/*
 * Finds the lock file that keeps a serial device from opening and turns it into text for the user.
 * SerialLockNames builds the candidate file names, and FindSerialPortLock walks the folders in
 * order, trying every name in each. It returns the first file that exists, with its owner, the pid
 * read by LockFilePid, and whether that pid still runs the program the file names. PortLockedText
 * and PortLockedStatus then choose one of three cases from pid and running: in use, left behind,
 * or no readable pid.
 */
#include "comms/serial/SerialPortLock.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "tables/Translation.h"

namespace {

constexpr qint64 kReadLimit = 256;  // a lock file is a few short lines
constexpr int kCommLength = 15;     // /proc/<pid>/comm keeps this many characters of the name

// "/dev/pts/5" gives "LCK..pts_5" in Qt's form and "LCK..5" in the UUCP form; a path outside /dev/
// keeps its whole text, with each '/' turned into '_'.
QString lockNameOf(const QString& path, bool qtForm)
{
    QString name = qtForm ? (path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path)
                          : QFileInfo(path).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

// Signal 0 only checks that the process exists; zero and negative ids are refused because kill
// reads them as process groups.
bool isRunning(qint64 pid)
{
    // EPERM: the process runs under another user.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Empty when the /proc entry cannot be opened, as for a process that has ended; trimmed drops the
// trailing newline.
QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// The program named on the second line of a lock file in Qt's form (empty in the UUCP forms).
QString programOfFile(const QByteArray& contents)
{
    // "  1234\n/usr/bin/minicom\nhost\n" gives "minicom": the second line, with its folder
    // dropped.
    const QList<QByteArray> lines = contents.split('\n');
    if (lines.size() < 2)
        return {};
    const QString name = QString::fromLocal8Bit(lines.at(1)).trimmed();
    return QFileInfo(name).fileName();
}

} // namespace

QStringList SerialLockFolders()
{
    return {QStringLiteral("/var/lock"),      QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock")};
}

// A link "/dev/serial/by-id/x" to "/dev/ttyUSB0" gives "LCK..serial_by-id_x", "LCK..x", then
// "LCK..ttyUSB0"; both forms of "/dev/ttyUSB0" are the same name, so it is kept once.
// canonicalFilePath is empty for a missing device, which leaves only the given path.
QStringList SerialLockNames(const QString& devicePath)
{
    QStringList paths{devicePath};
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    if (!target.isEmpty() && target != devicePath)
        paths << target;
    QStringList names;
    for (const QString& p : paths)
        for (bool qtForm : {true, false})
            if (const QString n = lockNameOf(p, qtForm); !names.contains(n))
                names << n;
    return names;
}

qint64 LockFilePid(const QByteArray& contents)
{
    // The binary form: a 4-byte integer and nothing else, not all of it digits or blanks.
    bool text = true;
    for (char c : contents)
        text = text && (c == ' ' || c == '\n' || c == '\r' || c == '\t' || (c >= '0' && c <= '9'));
    // A 4-byte file of digits and blanks, such as "123\n", stays text; only other 4-byte contents
    // are read as a native integer.
    if (contents.size() == 4 && !text) {
        std::int32_t pid = 0;
        std::memcpy(&pid, contents.constData(), sizeof pid);
        return pid > 0 ? pid : 0;
    }
    // The first line, trimmed: "      1234\nminicom\n" gives 1234. Empty, non-numeric or
    // non-positive text gives 0.
    const QByteArray first = contents.left(contents.indexOf('\n') < 0 ? contents.size() : contents.indexOf('\n'))
                                 .trimmed();
    bool ok = false;
    const qint64 pid = first.toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

std::optional<SerialPortLock> FindSerialPortLock(const QString& devicePath, const QStringList& folders)
{
    if (devicePath.isEmpty())
        return std::nullopt;
    const QStringList names = SerialLockNames(devicePath);
    // Folders form the outer loop, so a lock in an earlier folder wins whatever its name.
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            const QFileInfo info(folder + QLatin1Char('/') + name);
            if (!info.isFile())
                continue;
            SerialPortLock lock;
            lock.path = info.filePath();
            // The numeric user id stands in when the id has no user name.
            lock.owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
            QFile file(lock.path);
            // An unreadable file leaves the contents empty, so pid is 0 and running is false.
            const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.read(kReadLimit) : QByteArray();
            lock.pid = LockFilePid(contents);
            const QString named = programOfFile(contents);
            const bool alive = isRunning(lock.pid);
            const QString running = alive ? processName(lock.pid) : QString();
            // A process of another name under the same number has taken over a number that was freed.
            lock.running = alive &&
                           (named.isEmpty() || running.isEmpty() || running == named.left(kCommLength));
            // The live name while the process runs and /proc gives one; otherwise the name the
            // file gives, which may be empty.
            lock.program = lock.running && !running.isEmpty() ? running : named;
            return lock;
        }
    }
    return std::nullopt;
}

QString PortLockedText(int comNumber, const QString& device, const SerialPortLock& lock)
{
    // "1234 (minicom)", or just "1234" when no program name is known.
    const QString process = lock.program.isEmpty()
                                ? QString::number(lock.pid)
                                : QStringLiteral("%1 (%2)").arg(lock.pid).arg(lock.program);
    if (lock.pid > 0 && lock.running)
        return TranslateText(QStringLiteral("COM%1 (%2) is in use: its lock file %3 names process %4, which "
                                            "is running and holds the port.\n\n"
                                            "Close that program, or wait until it has finished. The program "
                                            "keeps trying and finds the instrument once the port is free."))
            .arg(comNumber)
            .arg(device, lock.path, process);
    // pid > 0 but not running: the message names the file's owner, who can remove it.
    if (lock.pid > 0)
        return TranslateText(QStringLiteral("COM%1 (%2) is locked: its lock file %3 names process %4, which "
                                            "is no longer running. The file was left behind by a program "
                                            "that was stopped before it let the port go; it belongs to the "
                                            "user %5, and this account could not remove it.\n\n"
                                            "Ask %5 or an administrator to delete %3. The program keeps "
                                            "trying and finds the instrument once the file is gone."))
            .arg(comNumber)
            .arg(device, lock.path, process, lock.owner);
    // pid 0: isRunning refuses 0, so running is false here too.
    return TranslateText(QStringLiteral("COM%1 (%2) is locked: its lock file %3, of the user %4, names no "
                                        "process that can be read.\n\n"
                                        "If no other program is using the port, ask %4 or an administrator "
                                        "to delete the file. The program keeps trying and finds the "
                                        "instrument once the port is free."))
        .arg(comNumber)
        .arg(device, lock.path, lock.owner);
}

// The same three cases as PortLockedText, as one short line for the status.
QString PortLockedStatus(int comNumber, const SerialPortLock& lock)
{
    if (lock.pid > 0 && lock.running)
        return lock.program.isEmpty()
                   ? TranslateText(QStringLiteral("COM%1 in use by process %2")).arg(comNumber).arg(lock.pid)
                   : TranslateText(QStringLiteral("COM%1 in use by process %2 (%3)"))
                         .arg(comNumber)
                         .arg(lock.pid)
                         .arg(lock.program);
    if (lock.pid > 0)
        return TranslateText(QStringLiteral("COM%1 locked by a left-over lock file")).arg(comNumber);
    return TranslateText(QStringLiteral("COM%1 locked by a lock file")).arg(comNumber);
}
