#pragma once
// A file chooser for tests, beside ScriptedPrompt.

#include <deque>
#include <optional>
#include <vector>

#include <QStringList>

#include "platform/FileChooser.h"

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
    QStringList openFolders;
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

    bool OpenFileName(const QString& filter, QWidget*, QString& chosenPath,
                      const QString& initialFolder) override
    {
        openFilters << filter;
        openFolders << initialFolder;
        return take(openAnswers, chosenPath);
    }
    bool RunBrowser(FileBrowserDialog& browser) override
    {
        ++browserRuns;
        if (browserAnswers.empty())
            return false;
        const std::optional<QStringList> a = browserAnswers.front();
        browserAnswers.pop_front();
        if (!a)
            return false;
        for (const QString& path : *a)
            browser.AddResultPath(path);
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
