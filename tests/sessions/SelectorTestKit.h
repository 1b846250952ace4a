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
#include "sessions/FileChooser.h"
#include "sessions/OpenSession.h"
#include "sessions/SelectorHost.h"

// Answers the save-file dialog and the folder picker from queues (Cancel when a queue is empty) and
// records each question. Installs itself for its lifetime.
class ScriptedChooser final : public FileChooser
{
public:
    ScriptedChooser() : m_previous(FileChooser::install(this)) {}
    ~ScriptedChooser() override { FileChooser::install(m_previous); }
    ScriptedChooser(const ScriptedChooser&) = delete;
    ScriptedChooser& operator=(const ScriptedChooser&) = delete;

    std::deque<std::optional<QString>> saveAnswers;        // nullopt: Cancel
    std::deque<std::optional<QString>> folderAnswers;      // nullopt: Cancel
    std::deque<std::optional<QString>> openAnswers;        // nullopt: Cancel
    std::deque<std::optional<QStringList>> browserAnswers; // the paths OK hands back; nullopt: Cancel
    std::vector<SaveRequest> saveQuestions;
    QStringList folderQuestions;
    QStringList openFilters;
    int browserRuns = 0;

    bool SaveFileName(const SaveRequest& request, QString& chosenPath) override
    {
        saveQuestions.push_back(request);
        return take(saveAnswers, chosenPath);
    }
    bool ChooseFolder(const QString& initialFolder, QWidget*, QString& chosenFolder) override
    {
        folderQuestions << initialFolder;
        return take(folderAnswers, chosenFolder);
    }

    bool OpenFileName(const QString& filter, QWidget*, QString& chosenPath) override
    {
        openFilters << filter;
        return take(openAnswers, chosenPath);
    }
    bool RunBrowser(COpenSession& browser) override
    {
        ++browserRuns;
        if (browserAnswers.empty() || !browserAnswers.front()) {
            if (!browserAnswers.empty())
                browserAnswers.pop_front();
            return false;
        }
        for (const QString& path : *browserAnswers.front())
            browser.AddResultPath(path);
        browserAnswers.pop_front();
        return true;
    }

private:
    static bool take(std::deque<std::optional<QString>>& queue, QString& out)
    {
        if (queue.empty())
            return false;
        const std::optional<QString> a = queue.front();
        queue.pop_front();
        if (!a)
            return false;
        out = *a;
        return true;
    }
    FileChooser* m_previous;
};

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
