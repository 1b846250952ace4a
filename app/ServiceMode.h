#pragma once
// Service mode: the service level, the one feature test, the access codes and the titles.
//
// The level is process-wide (0 = no service mode, 1 to 5 = the level of the entered code, 999 is
// granted like level 1 but nothing sets it). It is written on the user-interface thread and read from
// any thread (the link workers ask for feature 12), hence atomic.
//
// Access codes are a deployment setting, never part of the program: profile section "Service Mode",
// entries "Access Code 1" .. "Access Code 5" (one per level), each a salted PBKDF2-SHA256 digest written
// as "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" (MakeAccessCodeEntry). With no entries no
// code is accepted. An entered code is compared with every entry, digest to digest in constant time,
// and is never logged or shown.

#include <QByteArray>
#include <QString>

namespace service {

inline constexpr const char* kSection = "Service Mode";
inline constexpr const char* kEnabledEntry = "Service Mode Enabled"; // int, 1 = restore level 1 at start
inline constexpr int kLevelCount = 5;
inline constexpr int kDefaultIterations = 20000;

// Icons of the self-closing confirmations.
inline constexpr unsigned kIconServiceEnabled = 378; // wrench and gear
inline constexpr unsigned kIconIncorrect = 370;      // red cross

// Level 1 or 999: features 0..10; levels 2 to 5: features 0, 3, 5 and 7; any other level: none.
bool LevelHasFeature(int level, int feature);

// The main window's title for a level: "Trelvix" with no service mode, "Trelvix (Service)" for levels
// 1, 2 and 999, and "Trelvix (Service)U.S.", "Trelvix (Service)EUROPE", "Trelvix (Service)AUSNZ" for
// levels 3, 4 and 5. Untranslated; the frame translates its own parts.
QString LevelTitle(int level);

// The process-wide level.
int Level();
void SetLevel(int level);

// The stored digest text of `code` with `salt` (deployment tools and tests).
QString MakeAccessCodeEntry(const QString& code, const QByteArray& salt, int iterations = kDefaultIterations);
// Whether `entered` is the code behind `entry`; false for a malformed entry.
bool AccessCodeMatches(const QString& entered, const QString& entry);
// The level (1..5) whose stored code `entered` is, the lowest level first; 0 when none matches.
int MatchAccessCode(const QString& entered);

struct CodeOutcome
{
    int level = 0;   // the new level; 0 when the code matched nothing (the level is unchanged)
    QString message; // "--- Service Mode Enabled ---" or "Incorrect Password"
    unsigned icon = 0;
};
// Checks an entered code. A match sets the level and, for level 1, writes "Service Mode Enabled" = 1.
CodeOutcome EnterCode(const QString& entered);

// Whether level 1 is to be restored at start ("Service Mode Enabled" is 1).
bool StoredLevelOneFlag();

} // namespace service
