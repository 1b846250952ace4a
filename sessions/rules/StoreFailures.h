#pragma once
// The sessions one store pass of the selector could not store, as the user is told them: the pass's
// first failure has a box of its own when it happens (which session, where and why); every later one
// is counted here and told once, in one box, at the end of the pass: how many, the folders they were
// to go in, and the downloaded log files that still hold them. No widgets; no file is read here.

#include <QString>
#include <QStringList>

class StoreFailures
{
public:
    // A session could not be stored in `folder`; `logFile` is the file its log was downloaded to or
    // read from (empty: none). True for the pass's first failure, the one told at once.
    bool Add(const QString& folder, const QString& logFile);

    // Failures after the first.
    int More() const { return m_more; }
    // The log files of the failures after the first, each once, in the order met.
    const QStringList& LogFiles() const { return m_logFiles; }

    // The end-of-pass text (empty while More() is 0): the count and the folders; then, when
    // `logFilesHoldThem` (every one of LogFiles() is on disk), those files.
    QString Text(bool logFilesHoldThem) const;

private:
    bool m_any = false;
    int m_more = 0;
    QStringList m_folders;
    QStringList m_logFiles;
    bool m_logFileMissing = false; // a failure after the first whose log has no file
};
