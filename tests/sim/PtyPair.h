#pragma once
// A pseudo-terminal pair in raw mode: the program side opens the slave (by its device path, as it
// would a serial port, or through `slaveFd`), the simulated instrument serves the master.
// Raw mode: no echo, no line editing, no CR/LF translation; every byte passes unchanged.

#include <QString>

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsOpen() const { return m_master >= 0 && m_slave >= 0; }
    int masterFd() const { return m_master; }
    int slaveFd() const { return m_slave; }
    // The slave's device path (e.g. "/dev/pts/7"), for QSerialPort or a COM-number map.
    QString slavePath() const { return m_slavePath; }
    QString ErrorText() const { return m_error; }

    // Closes this object's slave descriptor (when the program side opened its own by path).
    void CloseSlave();
    // Closes the master: the instrument is unplugged (the program side's reads fail). The simulated
    // instrument serving it must be stopped first.
    void CloseMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
};
