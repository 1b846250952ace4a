#pragma once
// Font faces named by the program's profile, dialogs and drawing code ("MS Sans Serif", "MS Mincho",
// "SimSun", "Gulim", Arial, ...) may not be installed on this machine. A missing face falls back to an
// installed face of the same script: Latin faces to a Latin sans face, Japanese to a Japanese face,
// Simplified Chinese to a Simplified Chinese face, Korean to a Korean face. When no installed face
// covers the script, the system's general font is used.

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QString>

struct InstalledFace
{
    QString family;
    QList<QFontDatabase::WritingSystem> systems;
};

// The script a face name is written for (Latin for every face the table does not know).
QFontDatabase::WritingSystem FaceScript(const QString& face);

// Pure rule: `face` itself (spelt as installed) when it is in `installed` (letter case ignored);
// else the preferred installed face for its script; else any installed face that covers the script;
// else `systemDefault`.
QString ChooseInstalledFace(const QString& face, const QList<InstalledFace>& installed,
                            const QString& systemDefault);

// The same against this machine's font database.
QString InstalledFaceFor(const QString& face);

// A font of face `face` (through the fallback), `pixelHeight` pixels high (the character height a
// font description gives), `weight`, optionally underlined.
QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight = QFont::Normal,
               bool underline = false);
