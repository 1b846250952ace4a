#pragma once
// What the user sees while the selector writes the session files of a log on the user-interface thread
// (seconds for a full K7 memory, and the event loop waits for it): the comms bar's status text names
// the session stored last, painted at once since no event loop runs, at most every 100 ms; the text the
// bar showed comes back when the store ends. Without a comms bar nothing is shown.
// Thread rule: user-interface thread only.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;

class StoreProgress
{
public:
    explicit StoreProgress(QLabel* statusText);
    ~StoreProgress();
    StoreProgress(const StoreProgress&) = delete;
    StoreProgress& operator=(const StoreProgress&) = delete;

    // Session `sessionNumber` of its log has been written.
    void Stored(int sessionNumber);

    // "Session" (translated), the number and " Stored", as the bar counts "Session 12 Processed".
    static QString Text(int sessionNumber);

private:
    QPointer<QLabel> m_label;
    QString m_barText;   // the bar's own text, put back at the end
    QString m_shownText; // the progress text last shown (empty: none yet)
    QElapsedTimer m_sinceShown;
};
