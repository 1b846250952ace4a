#pragma once
// The connection log "communications.log" in the program's data folder: UTF-16 little-endian text
// without a byte-order mark; each entry is the caller's text followed by line feed then carriage
// return (0x000A, 0x000D). While logging is on, the first write of a run empties the file; later
// writes append. A file that cannot be opened drops the entry silently.
// Thread rule: user-interface thread only; Write is never entered twice at the same time (a nested
// call while a write is under way is dropped).

#include <QByteArray>
#include <QString>

class ConnectionLog
{
public:
    // `folder` holds the file; empty means Paths::DataFolder() at each write.
    explicit ConnectionLog(bool on = false, QString folder = {});

    void SetOn(bool on) { m_on = on; }
    bool IsOn() const { return m_on; }
    QString FilePath() const;

    void Write(const QString& text);

    // The bytes one entry adds to the file.
    static QByteArray EntryBytes(const QString& text);

private:
    bool m_on;
    QString m_folder;
    bool m_firstWrite = true;
    bool m_busy = false;
};
