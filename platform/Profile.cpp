#include "platform/Profile.h"
#include "platform/ProfileWriteFailures.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/IniFileCheck.h"

namespace Profile {
namespace {

std::mutex g_mutex;
std::unique_ptr<QSettings> g_settings;
QString g_path;
std::atomic<std::uint64_t> g_revision{0};
std::atomic<std::uint64_t> g_writeFailures{0}; // writes and removals the store refused
std::atomic<std::uint64_t> g_fileWrites{0};    // times the file was written
// Writes held in memory between HoldWrites and WriteHeld, by key (section/entry).
bool g_holding = false;
std::map<QString, QVariant> g_held;

// Called with g_mutex held.
QSettings& settings()
{
    if (!g_settings) {
        if (g_path.isEmpty())
            g_path = qEnvironmentVariable("TRELVIX_PROFILE");
        if (!g_path.isEmpty())
            g_settings = std::make_unique<QSettings>(g_path, QSettings::IniFormat);
        else
            g_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                     QString::fromLatin1(kOrganisation),
                                                     QString::fromLatin1(kApplication));
    }
    return *g_settings;
}

QString key(const QString& section, const QString& entry)
{
    // QSettings treats '/' and '\' as group separators; profile names never hold them, but an entry
    // built from outside text must not escape its section.
    QString e = entry;
    e.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return section + QLatin1Char('/') + e;
}

// The profile file as it stood before a write, to put back if the write is cut short.
struct StoredFile
{
    bool existed = false;
    QByteArray bytes;
    QDateTime modified; // UTC
};

StoredFile readStored(const QString& path)
{
    StoredFile stored;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return stored;
    stored.existed = true;
    stored.bytes = f.readAll();
    stored.modified = f.fileTime(QFileDevice::FileModificationTime).toUTC();
    return stored;
}

// Puts the file back as it was (in place: on a full disk the cut copy's room is all there is). Its
// modification time is set apart from the cut copy's, so that QSettings, which trusts size and time,
// reads it again at the next sync.
void putBack(const QString& path, const StoredFile& stored)
{
    if (!stored.existed) {
        QFile::remove(path);
        return;
    }
    const QDateTime cutTime = QFileInfo(path).lastModified().toUTC();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    if (f.write(stored.bytes) != stored.bytes.size() || !f.flush())
        return;
    f.setFileTime(stored.modified == cutTime ? stored.modified.addSecs(-1) : stored.modified,
                  QFileDevice::FileModificationTime);
}

// Every write and removal ends here. QSettings replaces the file with its new copy even when the disk
// took only part of it (its status stays NoError), so the file is read back: a copy without every
// entry is put back to what it was, the refused values are dropped, and the write counts as failed.
bool written(QSettings& s)
{
    ++g_revision;
    ++g_fileWrites;
    const QString path = s.fileName();
    const StoredFile before = readStored(path);
    s.sync();
    if (s.status() != QSettings::NoError) {
        ++g_writeFailures;
        return false;
    }
    QFile f(path);
    const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    if (IniFileCheck::HoldsEntries(now, s.allKeys().size()))
        return true;
    ++g_writeFailures;
    putBack(path, before);
    s.sync(); // reads the file put back, so that reads answer what is stored
    return false;
}

// The held writes, put into the settings (called with g_mutex held); the caller writes the file.
void putHeld(QSettings& s)
{
    for (const auto& [k, v] : g_held)
        s.setValue(k, v);
    g_held.clear();
}

// A value set: held while writes are held, else written to the file at once (called with g_mutex held).
bool store(const QString& k, const QVariant& v)
{
    if (g_holding) {
        g_held[k] = v;
        ++g_revision;
        return true;
    }
    settings().setValue(k, v);
    return written(settings());
}

// The value of `k`: the held one, else the stored one (called with g_mutex held).
QVariant heldOrStored(const QString& k)
{
    const auto it = g_held.find(k);
    return it != g_held.end() ? it->second : settings().value(k);
}

} // namespace

int GetInt(const QString& section, const QString& entry, int defaultValue)
{
    std::lock_guard lock(g_mutex);
    const QVariant v = heldOrStored(key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : defaultValue;
}

bool WriteInt(const QString& section, const QString& entry, int value)
{
    std::lock_guard lock(g_mutex);
    return store(key(section, entry), value);
}

QString GetString(const QString& section, const QString& entry, const QString& defaultValue)
{
    std::lock_guard lock(g_mutex);
    const QVariant v = heldOrStored(key(section, entry));
    return v.isValid() ? v.toString() : defaultValue;
}

bool WriteString(const QString& section, const QString& entry, const QString& value)
{
    std::lock_guard lock(g_mutex);
    return store(key(section, entry), value);
}

bool GetBinary(const QString& section, const QString& entry, QByteArray& out)
{
    std::lock_guard lock(g_mutex);
    const QVariant v = heldOrStored(key(section, entry));
    if (!v.isValid())
        return false;
    out = v.toByteArray();
    return true;
}

QByteArray GetBinary(const QString& section, const QString& entry, const QByteArray& defaultValue)
{
    QByteArray out;
    return GetBinary(section, entry, out) ? out : defaultValue;
}

bool WriteBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    std::lock_guard lock(g_mutex);
    // A QByteArray keeps its type through the INI form (as @ByteArray(...)), zero-length included.
    return store(key(section, entry), QVariant(value.isNull() ? QByteArray("") : value));
}

bool Contains(const QString& section, const QString& entry)
{
    std::lock_guard lock(g_mutex);
    const QString k = key(section, entry);
    return g_held.count(k) != 0 || settings().contains(k);
}

bool DeleteEntry(const QString& section, const QString& entry)
{
    std::lock_guard lock(g_mutex);
    putHeld(settings());
    settings().remove(key(section, entry));
    return written(settings());
}

bool DeleteSection(const QString& section)
{
    std::lock_guard lock(g_mutex);
    putHeld(settings());
    settings().remove(section);
    return written(settings());
}

QStringList Entries(const QString& section)
{
    std::lock_guard lock(g_mutex);
    auto& s = settings();
    s.beginGroup(section);
    QStringList keys = s.childKeys();
    s.endGroup();
    const QString prefix = section + QLatin1Char('/');
    for (const auto& held : g_held) {
        const QString& k = held.first;
        if (k.startsWith(prefix) && !k.mid(prefix.size()).contains(QLatin1Char('/')) &&
            !keys.contains(k.mid(prefix.size())))
            keys.append(k.mid(prefix.size()));
    }
    return keys;
}

void Sync()
{
    std::lock_guard lock(g_mutex);
    settings().sync();
}

void UseFile(const QString& path)
{
    std::lock_guard lock(g_mutex);
    if (!g_held.empty()) {
        putHeld(settings());
        written(settings());
    }
    if (g_settings)
        g_settings->sync();
    g_settings.reset();
    g_path = path;
    ++g_revision;
}

void HoldWrites()
{
    std::lock_guard lock(g_mutex);
    g_holding = true;
}

bool WriteHeld()
{
    std::lock_guard lock(g_mutex);
    g_holding = false;
    if (g_held.empty())
        return true;
    putHeld(settings());
    return written(settings());
}

std::uint64_t FileWrites()
{
    return g_fileWrites.load();
}

std::uint64_t WriteFailures()
{
    return g_writeFailures.load();
}

std::uint64_t Revision()
{
    return g_revision.load();
}

QString StorePath()
{
    std::lock_guard lock(g_mutex);
    return settings().fileName();
}

} // namespace Profile
