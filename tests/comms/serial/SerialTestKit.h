#pragma once
// Test kit for the serial comms: an in-process port served by a simulated logger (every command the
// program writes is kept), an opener of such ports that honours the exclusive open, a COM map, and
// recorders for the raw download file and the Log hand-over. Sleeps are recorded, not slept.
#include <QCoreApplication>
#include <boost/make_shared.hpp>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "comms/serial/ComPortMap.h"
#include "comms/serial/QuorelComms.h"
#include "comms/serial/RawDownloadSink.h"
#include "comms/serial/SerialLogStarter.h"
#include "comms/serial/SerialPortOpener.h"
#include "comms/transport/ByteStream.h"
#include "tests/comms/bar/CommsTestKit.h"
#include "tests/sim/SimQuorelLogger.h"

// The wire between the program and the simulated unit, shared by every handle opened on it.
struct InProcessWire
{
    SimQuorelLogger* unit = nullptr; // null: nothing answers
    QByteArray written;              // every byte the program wrote
    QByteArray pending;              // written, not yet taken by the unit
    QByteArray toHost;               // answered, not yet read
    QByteArray withheld;             // the answer of `holdAfter`, kept back
    QByteArray holdAfter;            // a command whose answer is kept back until Release
    bool failReads = false;
    bool failWrites = false;
    bool held = false; // a handle is open (the open is exclusive)

    void Serve()
    {
        if (!unit)
            return;
        while (!pending.isEmpty()) {
            const QByteArray before = pending;
            auto reply = unit->Respond(pending);
            if (!reply)
                break;
            const QByteArray consumed = before.left(before.size() - pending.size());
            if (!holdAfter.isEmpty() && consumed == holdAfter)
                withheld += *reply;
            else
                toHost += *reply;
        }
    }
    void Release()
    {
        toHost += withheld;
        withheld.clear();
        holdAfter.clear();
    }
};

class InProcessPort final : public ByteStream
{
public:
    explicit InProcessPort(InProcessWire& wire) : m_wire(wire) { m_wire.held = true; }
    ~InProcessPort() override { Close(); }
    bool IsOpen() const override { return m_open; }
    bool Write(const QByteArray& bytes) override
    {
        if (!m_open || m_wire.failWrites)
            return m_failed = false, false;
        m_wire.written += bytes;
        m_wire.pending += bytes;
        m_wire.Serve();
        return true;
    }
    QByteArray Read(int maxBytes, int) override
    {
        if (m_wire.failReads) {
            m_failed = true;
            return {};
        }
        const QByteArray out = m_wire.toHost.left(maxBytes);
        m_wire.toHost.remove(0, out.size());
        return out;
    }
    void Purge() override { m_wire.toHost.clear(); }
    void Close() override
    {
        if (m_open)
            m_wire.held = false;
        m_open = false;
    }
    bool HasFailed() const override { return m_failed; }
    QString ErrorText() const override { return m_failed ? QStringLiteral("read failed") : QString(); }

private:
    InProcessWire& m_wire;
    bool m_open = true;
    bool m_failed = false;
};

class InProcessOpener final : public SerialPortOpener
{
public:
    std::map<int, InProcessWire*> wires; // COM number -> wire
    std::vector<int> opened;             // every successful open, in order
    std::unique_ptr<ByteStream> Open(int com, QString& error) override
    {
        auto it = wires.find(com);
        if (it == wires.end() || it->second->held) {
            error = QStringLiteral("busy or absent");
            return nullptr;
        }
        opened.push_back(com);
        return std::make_unique<InProcessPort>(*it->second);
    }
};

class FakeComMap final : public ComPortMap
{
public:
    std::set<int> present;
    QString DevicePath(int n) const override
    {
        return present.count(n) ? QStringLiteral("/dev/fake%1").arg(n) : QString();
    }
    bool IsPresent(int n) const override { return present.count(n) != 0; }
};

class RecordingSink final : public RawDownloadSink
{
public:
    std::vector<QByteArray> saved;                   // a copy of each saved image, as it was at the save
    std::vector<boost::shared_ptr<QByteArray>> kept; // the arrays themselves, as the selector keeps them
    std::vector<int> deviceCodes;
    void SaveRawDownload(const boost::shared_ptr<QByteArray>& data, int, std::uint8_t deviceCode) override
    {
        saved.push_back(*data);
        kept.push_back(data);
        deviceCodes.push_back(deviceCode);
    }
    QString GetLogName() override { return QStringLiteral("20240101_QR1_01"); }
    QString GetLogPath() override { return QStringLiteral("/tmp/qel/20240101_QR1_01.qel"); }
};

class RecordingStarter final : public SerialLogStarter
{
public:
    struct Start
    {
        QString name, path;
        QObject* notify = nullptr;
        QByteArray image;
        bool typeA = false;
    };
    std::vector<Start> starts;
    boost::shared_ptr<Log> StartLog(const QString& name, const QString& path, QObject* notify,
                                    const boost::shared_ptr<QByteArray>& image, bool typeA) override
    {
        starts.push_back({name, path, notify, *image, typeA});
        return StandInLog();
    }
};

// Sleeps recorded, a clock that moves 1 ms per read.
inline SerialTiming FakeTiming(std::vector<int>* sleeps = nullptr)
{
    auto now = std::make_shared<std::int64_t>(0);
    SerialTiming t;
    t.sleep = [sleeps](int ms) {
        if (sleeps)
            sleeps->push_back(ms);
    };
    t.nowMs = [now] { return ++*now; };
    return t;
}

// The ASCII commands in what the program wrote: '#' commands and single letters; control bytes are
// shown as <ACK>, <NAK>, <CAN>.
inline QStringList CommandsIn(const QByteArray& written)
{
    QStringList out;
    for (qsizetype i = 0; i < written.size();) {
        const char c = written.at(i);
        if (c == '#') {
            qsizetype end = i + 1;
            while (end < written.size() && !QByteArray("?!$>*").contains(written.at(end)))
                ++end;
            out << QString::fromLatin1(written.mid(i, end - i + 1));
            i = end + 1;
            continue;
        }
        switch (std::uint8_t(c)) {
        case 0x06:
            out << QStringLiteral("<ACK>");
            break;
        case 0x15:
            out << QStringLiteral("<NAK>");
            break;
        case 0x18:
            out << QStringLiteral("<CAN>");
            break;
        default:
            out << QString(QLatin1Char(c));
        }
        ++i;
    }
    return out;
}

// A memory image with a recognisable byte at every place.
inline QByteArray PatternMemory(std::uint8_t deviceCode, int seed = 1)
{
    QByteArray m(65536, '\0');
    for (int i = 0; i < m.size(); ++i)
        m[i] = char((i * 7 + (i >> 8) * 13 + seed) & 0xFF);
    m[0] = char(deviceCode);
    return m;
}
