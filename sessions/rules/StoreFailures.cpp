/*
 * Counts one store pass's failures: Add is called for each, and the caller tells the first one at
 * once itself, since Add only records it as seen. Text builds the single closing message from the
 * later failures, their distinct folders and their distinct log files.
 */
#include "sessions/rules/StoreFailures.h"

#include "tables/Translation.h"

bool StoreFailures::Add(const QString& folder, const QString& logFile)
{
    // The first failure is not added to the folders or files, so Text lists only the later ones.
    if (!m_any) {
        m_any = true;
        return true;
    }
    ++m_more;
    if (!m_folders.contains(folder))
        m_folders << folder;
    // One failure with no log file keeps the file list out of Text for the rest of the pass.
    if (logFile.isEmpty())
        m_logFileMissing = true;
    else if (!m_logFiles.contains(logFile))
        m_logFiles << logFile;
    return false;
}

QString StoreFailures::Text(bool logFilesHoldThem) const
{
    if (m_more == 0)
        return {};
    const QString newLine = QStringLiteral("\r\n");
    QString text = m_more == 1
                       ? TranslateText(QStringLiteral("1 more session could not be saved in"))
                       : TranslateText(QStringLiteral("%1 more sessions could not be saved in")).arg(m_more);
    for (const QString& folder : m_folders)
        text += newLine + folder;
    // All three must hold: the caller found every file on disk, no later failure lacked a file,
    // and at least one file was met.
    if (logFilesHoldThem && !m_logFileMissing && !m_logFiles.isEmpty()) {
        QString hold;
        // Several files take "files ... them"; one file takes "holds it" for a single failure and
        // "holds them" for more.
        if (m_logFiles.size() > 1)
            hold = QStringLiteral("The downloaded log files still hold them:");
        else if (m_more == 1)
            hold = QStringLiteral("The downloaded log file still holds it:");
        else
            hold = QStringLiteral("The downloaded log file still holds them:");
        text += newLine + TranslateText(hold);
        for (const QString& file : m_logFiles)
            text += newLine + file;
    }
    return text;
}
