#pragma once
// Test kit of the session selector: a scripted file chooser, a fake shell host, a receiver standing in
// for the selector view, and small file helpers.
#include <deque>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "sessions/OpenSession.h"
#include "sessions/SelectorHost.h"

class FakeSelectorHost : public SelectorHost
{
public:
    QString serial = QStringLiteral("123");
    int selectorShown = 0;
    int graphShown = 0;
    int startShown = 0;
    int closeAll = 0;
    QWidget* MainWindow() override { return nullptr; }
    QString SerialNumberText() override { return serial; }
    void ShowSelectorPage() override { ++selectorShown; }
    void ShowGraphPage() override { ++graphShown; }
    void ShowStartPage() override { ++startShown; }
    void CloseAllWindows() override { ++closeAll; }
};

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The raw download and session-file folders in use, and the two prompting switches.
inline void UseFolders(const QString& qelFolder, const QString& qrgFolder, int promptQel = 0,
                       int promptQrg = 0)
{
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral(".qel Default Directory chosen"), 0);
    Profile::WriteString(QStringLiteral("File"), QStringLiteral(".qel Default Directory 0"), qelFolder);
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral(".qrg Default Directory chosen"), 0);
    Profile::WriteString(QStringLiteral("File"), QStringLiteral(".qrg Default Directory 0"), qrgFolder);
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Prompt User to Save .qel"), promptQel);
    Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Prompt User to Save .qrg files"), promptQrg);
}
