#pragma once
// A host for the preferences sheet that records what the sheet asked of the application, the main
// frame and the comms object, and answers from its fields.

#include <optional>
#include <set>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>

#include "app/prefs/PrefsHost.h"

class FakePrefsHost : public PrefsHost
{
public:
    std::set<int> presentPorts;
    bool restart = false;
    QString installFolder = QStringLiteral("/opt/trelvix");
    QString dataFolder = QStringLiteral("/home/operator/.local/share/Trelvix");
    bool ntFamily = true;
    bool unitConnected = false;
    bool connectedAfterWait = false;
    int foundPort = 0;
    QStringList folderAnswers; // answers of the folder picker, in order; empty = cancelled

    std::vector<int> helpTopics;
    std::vector<int> redocks;
    std::vector<int> createdComms;
    std::vector<int> reopenedPorts;
    std::vector<bool> autoConnects;
    QStringList pickerTitles;
    int waits = 0;
    int mainWindowCloses = 0;
    QWidget* mainWindow = nullptr;
    std::optional<QFont> programFont; // given to each page as the program's font does; none: left alone

    bool IsComPortPresent(int number) override { return presentPorts.count(number) != 0; }
    void SetRestart(bool r) override { restart = r; }
    bool IsRestartSet() override { return restart; }
    QString InstallFolder() override { return installFolder; }
    QString DataFolder() override { return dataFolder; }
    void SetHelpTopic(int topic) override { helpTopics.push_back(topic); }
    bool IsNtFamily() override { return ntFamily; }
    void RedockCommsBar(int position) override { redocks.push_back(position); }
    void CreateComms(int kind) override { createdComms.push_back(kind); }
    void CloseMainWindow() override { ++mainWindowCloses; }
    QWidget* MainWindow() override { return mainWindow; }
    void ApplyLanguageFont(QWidget* window) override
    {
        if (programFont)
            window->setFont(*programFont);
    }
    bool IsUnitConnected() override { return waits > 0 ? connectedAfterWait : unitConnected; }
    int SearchPort() override { return foundPort; }
    void ReopenPort(int port) override { reopenedPorts.push_back(port); }
    void SetAutoConnect(bool on) override { autoConnects.push_back(on); }
    void Wait(int) override { ++waits; }
    QString BrowseForFolder(QWidget*, const QString& title) override
    {
        pickerTitles << title;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
};
