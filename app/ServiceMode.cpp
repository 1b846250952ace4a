/*
 * Keeps the service level in one relaxed atomic, maps levels to features and titles, and checks
 * entered codes against the salted PBKDF2-SHA256 entries in the profile. EnterCode runs the check.
 * MatchAccessCode reads each level's entry. AccessCodeMatches parses and bounds that entry. derive
 * recomputes the digest at the stored length, and constantTimeEqual compares the two. Only a match
 * changes the level, and a level 1 match is also written to the profile for the next start.
 */
#include "app/ServiceMode.h"

#include <atomic>

#include <QRandomGenerator>

#include "platform/Pbkdf2.h"
#include "platform/Profile.h"

namespace service {
namespace {

std::atomic<int> g_level{0};

// Upper bound on a stored iteration count, so an edited entry cannot make a single check run for a
// very long time.
constexpr int kMaxIterations = 10000000;

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // ORs the XOR of every byte pair, so the loop runs the full length whichever byte differs
    // first; only the length check returns early.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray derive(const QString& code, const QByteArray& salt, int iterations, int length)
{
    return Pbkdf2Sha256(code.toUtf8(), salt, iterations, quint64(length));
}

} // namespace

bool LevelHasFeature(int level, int feature)
{
    if (feature < 0)
        return false;
    switch (level) {
    case 1:
    case 999:
        return feature <= 10;
    case 2:
    case 3:
    case 4:
    case 5:
        return feature == 0 || feature == 3 || feature == 5 || feature == 7;
    default:
        return false;
    }
}

QString LevelTitle(int level)
{
    switch (level) {
    case 1:
    case 2:
    case 999:
        return QStringLiteral("Trelvix (Service)");
    case 3:
        return QStringLiteral("Trelvix (Service)U.S.");
    case 4:
        return QStringLiteral("Trelvix (Service)EUROPE");
    case 5:
        return QStringLiteral("Trelvix (Service)AUSNZ");
    default:
        return QStringLiteral("Trelvix");
    }
}

int Level()
{
    return g_level.load(std::memory_order_relaxed);
}

void SetLevel(int level)
{
    g_level.store(level, std::memory_order_relaxed);
}

QString MakeAccessCodeEntry(const QString& code, const QByteArray& salt, int iterations)
{
    const QByteArray digest = derive(code, salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

bool AccessCodeMatches(const QString& entered, const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray stored = QByteArray::fromHex(parts[3].toLatin1());
    // The digest must be 16 to 64 bytes long, and derive is then asked for exactly that many. For
    // example, a 32-byte entry from MakeAccessCodeEntry is recomputed at 32.
    if (salt.isEmpty() || stored.size() < 16 || stored.size() > 64)
        return false;
    return constantTimeEqual(derive(entered, salt, iterations, int(stored.size())), stored);
}

int MatchAccessCode(const QString& entered)
{
    int found = 0;
    // Every stored code is checked, whatever matched before, so the time taken does not tell which.
    for (int level = 1; level <= kLevelCount; ++level) {
        const QString entry = Profile::GetString(QString::fromLatin1(kSection),
                                                 QStringLiteral("Access Code %1").arg(level), QString());
        // found == 0 is tested last, so every entry is still hashed after a match. When two levels
        // share a code, the lower one wins.
        if (!entry.isEmpty() && AccessCodeMatches(entered, entry) && found == 0)
            found = level;
    }
    return found;
}

CodeOutcome EnterCode(const QString& entered)
{
    CodeOutcome out;
    out.level = MatchAccessCode(entered);
    if (out.level == 0) {
        out.message = QStringLiteral("Incorrect Password");
        out.icon = kIconIncorrect;
        return out;
    }
    out.message = QStringLiteral("--- Service Mode Enabled ---");
    out.icon = kIconServiceEnabled;
    SetLevel(out.level);
    // Only level 1 is persisted; levels 2 to 5 last for this process alone.
    if (out.level == 1)
        Profile::WriteInt(QString::fromLatin1(kSection), QString::fromLatin1(kEnabledEntry), 1);
    return out;
}

bool StoredLevelOneFlag()
{
    return Profile::GetInt(QString::fromLatin1(kSection), QString::fromLatin1(kEnabledEntry), 0) == 1;
}

} // namespace service
