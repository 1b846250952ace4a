// trelvix-sim: a simulated instrument of any family, to try the program without one. It prints what
// it serves and how to point the program at it, then answers the program until it is stopped
// (Ctrl+C).
//
//   trelvix-sim [MODE] [--sessions N] [--log-start YYYY-MM-DDTHH:MM:SS] [--edge] [--profile FILE [--com N]]
//               [file.qel]
//
// Modes:
//   --type-a, --type-b (the default), --type-c, --type-d
//               a serial logger on a pseudo-terminal; with --profile a link to it beside the profile
//               (FILE's name without its suffix, then "-COMN") is written into the profile as COM
//               port N (3 by default) with the serial link chosen on that port; a start with the same
//               profile points the same link at its own pseudo-terminal. A
//               raw download file (.qel, as the program saves it) named instead gives the unit that
//               download's memory (a Type A unit when its device code is below 128). --type-d with
//               --profile also turns service mode on, with the linearisation folder linearisation/
//               and the trial service settings service-settings/QelServ.ini beside FILE.
//   --k7, --tlm, --nx
//               a K7, Tlm or NX unit behind the infrared relay on 127.0.0.1; with --profile the
//               infrared link is chosen and the relay's "hostName" and "port" are written into the
//               same file (start the program with TRELVIX_RELAY_SETTINGS=FILE as well).
//   --5300      a 5300 behind a Modbus TCP server on 127.0.0.1; with --profile the 5300 link and the
//               server's "Modbus Host" and "Modbus Port"; the unit's log is written beside the
//               profile as a raw download file (its log cannot be reached over Modbus).
//   --ftp       the telemetry FTP server (Debian's pyftpdlib on 127.0.0.1) holding a Tlm and an NX
//               unit's logs and settings; with --profile the account ("FTP" section, the password
//               in the desktop's keyring, or printed when there is none) and the infrared link.
// Each unit's log holds N sessions (3 by default; 0, an empty log, on the serial and link units, at
// least 2 on the 5300) ending shortly before now; its clock runs from now; parameter writes stay for
// the run. --unit N gives a serial unit the unit number N (another unit of the same model, with
// another serial number). --device-code N (128-137) gives a Type B-D unit that device code in place of
// its own: --type-c --device-code 131 is the methanometer of device code 131 (sensor code 25 on channel
// 1), 137 the methanometer-like gas monitor. --log-start T lays a serial or K7, Tlm or NX unit's log from
// T on the unit's own clock (a clock with no time zone or summer time) in place of before now: its
// oldest session begins at T and each next one a day later, the newest three hours long and the
// others eight, so that sessions can run across a summer-time change; the unit's clock still runs
// from now. --edge serves a Type B unit whose log holds sessions at the
// edges of what a log can hold (SimUnits.h, MakeEdgeTypeB).
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include "comms/link/LinkPacket.h"
#include "data/core/FileMan.h"
#include "platform/Profile.h"
#include "platform/ftp/FtpPasswordStore.h"
#include "tests/platform/ftp/FtpTestServer.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimLinkUnit.h"
#include "tests/sim/SimModbusServer.h"
#include "tests/sim/SimQuorelLogger.h"
#include "tests/sim/SimRelay.h"
#include "tests/sim/SimServiceSettings.h"
#include "tests/sim/SimUnits.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

enum class Mode
{
    Serial,
    Link,
    Modbus,
    Ftp
};

struct Options
{
    Mode mode = Mode::Serial;
    simunits::SerialModel serial = simunits::SerialModel::TypeB;
    simunits::LinkModel link = simunits::LinkModel::K7;
    int sessions = 3;
    bool edge = false;
    QString file, profile;
    int com = 3;
    int unit = -1; // a serial unit's unit number in place of its own (-1: its own)
    int breakAfter = -1; // the unit goes silent after this many log blocks or FLASH pieces (-1: never)
    int deviceCode = -1; // a Type B-D unit's device code (memory byte 0) in place of its own (-1: its own)
    QDateTime logStart;  // the oldest session's start on the unit's own clock (Qt::UTC: no zone); invalid:
                         // before now
};

int Usage()
{
    std::fprintf(
        stderr,
        "usage: trelvix-sim [--type-a | --type-b | --type-c | --type-d | --k7 | --tlm | --nx | --5300 | "
        "--ftp]\n"
        "                   [--sessions N] [--log-start YYYY-MM-DDTHH:MM:SS] [--edge] [--unit N]\n"
        "                   [--device-code N] [--break-after N]\n"
        "                   [--profile FILE [--com N]] [file.qel]\n");
    return 2;
}

void Say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
}

// Profile writes go to FILE; the relay's settings, read with QSettings from the same file by the
// program (TRELVIX_RELAY_SETTINGS), are written after the profile is closed.
void UseProfile(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    Profile::UseFile(file);
}
void CloseProfile()
{
    Profile::Sync();
    Profile::UseFile({});
}

const QString kComms = QStringLiteral("Communications");

// When the log's sessions were recorded, as the start-up lines say it.
QString LogTimesText(const QDateTime& logStart)
{
    if (!logStart.isValid())
        return QStringLiteral("the newest ending half an hour ago");
    return QStringLiteral("the oldest starting %1 on the unit's clock and each next one a day later")
        .arg(logStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

int RunSerial(const Options& o, const QDateTime& now)
{
    using namespace simunits;
    SerialUnit u;
    if (!o.file.isEmpty()) {
        FileMan qel;
        const QByteArray* dump =
            qel.LoadFile(o.file) ? qel.FindBlockData(QStringLiteral("RawDataDumpBlock")) : nullptr;
        if (!dump || dump->size() < 4096 || qel.GetVersion() == 136 || qel.GetVersion() > 137) {
            std::fprintf(stderr, "trelvix-sim: %s holds no serial logger's memory\n", qPrintable(o.file));
            return 1;
        }
        u.memory = *dump;
        u.memory.resize(65536, '\0');
        u.model = qel.GetVersion() < 128 ? SerialModel::TypeA : SerialModel::TypeB;
        if (u.model == SerialModel::TypeA) {
            // A Type A unit's registers: the memory's header (unit number, serial word, log size).
            u.registers = u.memory.left(256);
        }
    } else if (o.edge) {
        u = MakeEdgeTypeB(now);
    } else {
        u = MakeSerialUnit(o.serial, o.sessions, now, o.logStart);
    }
    if (o.unit >= 0) {
        // Another unit of the same model: its unit number (Type A: registers 1 and 2; Type B-D: memory
        // addresses 4 and 5), and so its serial number, differ.
        QByteArray& header = u.model == SerialModel::TypeA ? u.registers : u.memory;
        const int low = u.model == SerialModel::TypeA ? 1 : 4;
        header[low] = char(o.unit & 0xFF);
        header[low + 1] = char(o.unit >> 8);
    }
    if (o.deviceCode >= 0) {
        if (u.model == SerialModel::TypeA) {
            std::fprintf(stderr, "trelvix-sim: --device-code is for Type B, C and D units\n");
            return 1;
        }
        u.memory[0] = char(o.deviceCode);
    }
    SimQuorelLogger unit(FamilyOf(u.model));
    Load(unit, u, now);
    if (o.breakAfter >= 0)
        unit.InjectBlockFault(o.breakAfter, SimQuorelLogger::BlockFault::Silence);
    PtyPair pty;
    if (!pty.IsOpen()) {
        std::fprintf(stderr, "trelvix-sim: %s\n", qPrintable(pty.ErrorText()));
        return 1;
    }
    SimInstrument sim(pty.masterFd());
    sim.SetResponder(unit.Responder());
    sim.Start();

    Say(QStringLiteral("Simulated %1 logger on %2").arg(ModelName(u.model), pty.slavePath()));
    if (o.edge)
        Say(QStringLiteral("Its log: %1 edge sessions, oldest first: one reading; two readings; a flat line of "
                           "zeros; every gas to full scale and past it; O2 and H2S below zero; H2S switched off; "
                           "an alarm in the first and last reading.")
                .arg(simunits::kEdgeRuns));
    else if (o.file.isEmpty())
        Say(QStringLiteral("Its log: %1 sessions%2, one sample every %3 s, %4; its clock runs from now.")
                .arg(o.sessions)
                .arg(u.model == SerialModel::TypeD ? QStringLiteral(" and the linearisation exposure")
                                                   : QString())
                .arg(u.interval)
                .arg(LogTimesText(o.logStart)));
    if (u.model == SerialModel::TypeD && o.file.isEmpty())
        Say(QStringLiteral("It is prepared for low-range linearisation: its newest session is the five-step "
                           "exposure (10.0, 20.0, 40.0, 60.0, 80.0 ppm, 180 s each; calibration gas 40.0)."));
    if (o.breakAfter >= 0)
        Say(QStringLiteral("It answers nothing more after %1 blocks of a log download.").arg(o.breakAfter));
    QString link;
    if (!o.profile.isEmpty()) {
        // The port is named by a link beside the profile that each start points at its own
        // pseudo-terminal: the unit started again with the same profile is found on the same port, as
        // an adapter plugged in again is, while the program runs.
        const QFileInfo profile(o.profile);
        link =
            profile.absolutePath() + QStringLiteral("/%1-COM%2").arg(profile.completeBaseName()).arg(o.com);
        QFile::remove(link);
        if (!QFile::link(pty.slavePath(), link))
            link.clear();
        const QString device = link.isEmpty() ? pty.slavePath() : link;
        Say(QStringLiteral("Its port: %1").arg(device));
        UseProfile(o.profile);
        Profile::WriteString(QStringLiteral("COM Ports"), QStringLiteral("COM%1").arg(o.com), device);
        Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 1);
        Profile::WriteInt(kComms, QStringLiteral("TypeA COM: Port"), o.com);
        if (u.model == SerialModel::TypeD) {
            // The linearisation tools are service tools: this profile starts in service mode, with
            // the production folder beside it.
            const QString folder = QFileInfo(o.profile).absolutePath() + QStringLiteral("/linearisation/");
            QDir().mkpath(folder + QStringLiteral("Incomplete"));
            QDir().mkpath(folder + QStringLiteral("Complete"));
            Profile::WriteInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 1);
            Profile::WriteString(QStringLiteral("Production"), QStringLiteral("Linearisation Folder"), folder);
            Say(QStringLiteral("Service mode is on in %1; linearisation logs go to %2").arg(o.profile, folder));
            // The preparation's flat-linear command comes from the service settings file: a trial one
            // beside the profile, named in it, in place of the site's file of the install folder.
            const QString settings = simunits::WriteTrialServiceSettings(
                QFileInfo(o.profile).absolutePath() + QStringLiteral("/service-settings"));
            if (settings.isEmpty())
                std::fprintf(stderr, "trelvix-sim: the trial service settings could not be written\n");
            else
                Say(QStringLiteral("Trial service settings (its \"FLT\" entry sets the factors flat and the "
                                   "unit prepared): %1").arg(settings));
        }
        CloseProfile();
        Say(QStringLiteral("Written to %1 as COM%2; start the program with\n    TRELVIX_PROFILE=%1 scripts/run")
                .arg(o.profile)
                .arg(o.com));
    } else {
        Say(QStringLiteral("Point the program's serial link at it: in the profile's [COM Ports] section, "
                           "COM%1=%2, and COM%1 as the port\n(or start again with --profile FILE).")
                .arg(o.com)
                .arg(pty.slavePath()));
    }
    Say(QStringLiteral("Ctrl+C stops."));
    std::fflush(stdout);
    QCoreApplication::exec();
    sim.Stop();
    // The pseudo-terminal goes with this process and its number may soon serve another: the port is
    // left naming no device, as an adapter taken out does.
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}

// The port a profile already names for this mode (0: none): a unit started again with the same profile
// is served there, where the running program looks for it.
int PortNamedBy(const QString& profile, const QString& key)
{
    if (profile.isEmpty() || !QFileInfo::exists(profile))
        return 0;
    const int port = QSettings(profile, QSettings::IniFormat).value(key).toInt();
    return port > 0 && port < 65536 ? port : 0;
}

int RunLink(const Options& o, const QDateTime& now)
{
    using namespace simunits;
    auto relay = std::make_unique<SimRelay>(PortNamedBy(o.profile, QStringLiteral("port")));
    if (!relay->IsListening())
        relay = std::make_unique<SimRelay>(); // that port is taken: a free one
    if (!relay->IsListening()) {
        std::fprintf(stderr, "trelvix-sim: the relay could not listen on 127.0.0.1\n");
        return 1;
    }
    SimLinkUnit unit(FamilyOf(o.link));
    Load(unit, o.link, o.sessions, now, o.logStart);
    if (o.breakAfter >= 0)
        unit.SilenceAfter(linkproto::CMD_READ_FLASH, o.breakAfter);
    relay->SetUnit(&unit, RelayName(o.link));
    Say(QStringLiteral("Simulated %1 unit \"%2\" (serial %3) behind the infrared relay on 127.0.0.1:%4")
            .arg(ModelName(o.link), RelayName(o.link), unit.SerialText())
            .arg(relay->Port()));
    Say(QStringLiteral("Its FLASH log: %1 sessions, one row every 30 s, %2; its clock runs from now.")
            .arg(o.sessions)
            .arg(LogTimesText(o.logStart)));
    if (o.breakAfter >= 0)
        Say(QStringLiteral("It answers nothing more after %1 FLASH pieces of a log download.")
                .arg(o.breakAfter));
    if (!o.profile.isEmpty()) {
        UseProfile(o.profile);
        Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 2);
        CloseProfile();
        {
            QSettings relaySettings(o.profile, QSettings::IniFormat);
            relaySettings.setValue(QStringLiteral("hostName"), QStringLiteral("127.0.0.1"));
            relaySettings.setValue(QStringLiteral("port"), relay->Port());
        }
        Say(QStringLiteral("Written to %1 (the infrared link, and the relay's hostName and port); start the "
                           "program with\n    TRELVIX_PROFILE=%1 TRELVIX_RELAY_SETTINGS=%1 scripts/run")
                .arg(o.profile));
    } else {
        Say(QStringLiteral("Point the program's infrared link at it: an INI file with hostName=127.0.0.1 and "
                           "port=%1, named by TRELVIX_RELAY_SETTINGS\n(or start again with --profile FILE).")
                .arg(relay->Port()));
    }
    Say(QStringLiteral("Ctrl+C stops."));
    std::fflush(stdout);
    QCoreApplication::exec();
    relay->Stop();
    return 0;
}

int RunModbus(const Options& o, const QDateTime& now)
{
    using namespace simunits;
    auto running = std::make_unique<SimModbusServer>(
        PortNamedBy(o.profile, QStringLiteral("Communications/Modbus Port")));
    if (!running->IsRunning())
        running = std::make_unique<SimModbusServer>(); // that port is taken: a free one
    SimModbusServer& server = *running;
    if (!server.IsRunning()) {
        std::fprintf(stderr, "trelvix-sim: the Modbus server could not listen on 127.0.0.1\n");
        return 1;
    }
    Load(server);
    Say(QStringLiteral("Simulated 5300 (serial %1, firmware %2) behind Modbus TCP on 127.0.0.1:%3")
            .arg(k5300Serial)
            .arg(k5300Firmware / 100.0, 0, 'f', 2)
            .arg(server.Port()));
    // Its log as a raw download file, beside the profile (or in the current folder).
    const QString folder = o.profile.isEmpty() ? QDir::currentPath() : QFileInfo(o.profile).absolutePath();
    const QString log = folder + QStringLiteral("/5300_%1_log.qel").arg(k5300Serial);
    QFile file(log);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(Raw5300Download(o.sessions, now));
    Say(QStringLiteral("Its log (%1 sessions) cannot be reached over Modbus; it is written to\n    %2\n"
                       "Open it with File Open in the session selector, or name it after scripts/run.")
            .arg(o.sessions)
            .arg(log));
    if (!o.profile.isEmpty()) {
        UseProfile(o.profile);
        Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 4);
        Profile::WriteString(kComms, QStringLiteral("Modbus Host"), QStringLiteral("127.0.0.1"));
        Profile::WriteInt(kComms, QStringLiteral("Modbus Port"), server.Port());
        CloseProfile();
        Say(QStringLiteral("Written to %1 (the 5300 link, Modbus Host and Port); start the program with\n"
                           "    TRELVIX_PROFILE=%1 scripts/run")
                .arg(o.profile));
    } else {
        Say(QStringLiteral("Point the program at it: the link \"IR Comms - 5300\", with \"Modbus Host\" 127.0.0.1 "
                           "and \"Modbus Port\" %1 in the profile's [Communications]\n(or start again with "
                           "--profile FILE).")
                .arg(server.Port()));
    }
    Say(QStringLiteral("Ctrl+C stops."));
    std::fflush(stdout);
    QCoreApplication::exec();
    return 0;
}

QString NewPassword()
{
    static const char chars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    QString p;
    for (int i = 0; i < 16; ++i)
        p += QLatin1Char(chars[random() % (sizeof chars - 1)]);
    return p;
}

int RunFtp(const Options& o, const QDateTime& now)
{
    FtpTestServer server;
    for (const simunits::TelemetryFile& f : simunits::TelemetryFiles(now))
        server.Put(f.path, f.bytes, now.addSecs(-3600));
    FtpTestServer::Options options;
    options.user = QStringLiteral("telemetry");
    options.password = NewPassword();
    // A server without TLS: whether to use it so is the user's to confirm in the program, once; the
    // simulator writes no such decision into any profile.
    options.confirmPlain = false;
    if (!server.Start(options)) {
        std::fprintf(stderr, "trelvix-sim: %s\n", qPrintable(server.Error()));
        return 1;
    }
    Say(QStringLiteral("Telemetry FTP server on %1 (folder %2): units TL004567 (Tlm) and NX000777 (NX), each "
                       "with its settings (.cfg), a dated backup, two days' logs and LOG.TXT.")
            .arg(server.Server(), server.Root()));
    Say(QStringLiteral("Account: user \"%1\" on %2").arg(options.user, server.Server()));
    const FtpPasswordStore::Result stored = FtpPasswordStore::Write(server.Server(), options.user, options.password);
    if (stored.status == FtpPasswordStore::Status::Ok)
        Say(QStringLiteral("The password is in the desktop's keyring."));
    else
        Say(QStringLiteral("No keyring (%1): type this password in \"Enter Account Details\": %2")
                .arg(stored.error, options.password));
    if (!o.profile.isEmpty()) {
        UseProfile(o.profile);
        Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 2);
        Profile::WriteString(QStringLiteral("FTP"), QStringLiteral("Server"), server.Server());
        Profile::WriteString(QStringLiteral("FTP"), QStringLiteral("User"), options.user);
        Profile::WriteInt(QStringLiteral("FTP"), QStringLiteral("StdServer"), 0);
        CloseProfile();
        Say(QStringLiteral("Written to %1 (the account's server and user, the infrared link); start the program "
                           "with\n    TRELVIX_PROFILE=%1 scripts/run\nand press \"Connect to FTP Server\" on the "
                           "start page.")
                .arg(o.profile));
    } else {
        Say(QStringLiteral("Enter the server and user in \"Enter Account Details\" (\"Connect to FTP Server\" on the "
                           "start page, with the infrared link chosen)."));
    }
    Say(QStringLiteral("Ctrl+C stops."));
    std::fflush(stdout);
    QCoreApplication::exec();
    if (stored.status == FtpPasswordStore::Status::Ok)
        FtpPasswordStore::Remove(server.Server(), options.user);
    return 0;
}

bool ParseArguments(const QStringList& args, Options& o)
{
    using simunits::LinkModel;
    using simunits::SerialModel;
    const struct
    {
        const char* name;
        Mode mode;
        SerialModel serial;
        LinkModel link;
    } modes[] = {{"--type-a", Mode::Serial, SerialModel::TypeA, LinkModel::K7},
                 {"--type-b", Mode::Serial, SerialModel::TypeB, LinkModel::K7},
                 {"--type-c", Mode::Serial, SerialModel::TypeC, LinkModel::K7},
                 {"--type-d", Mode::Serial, SerialModel::TypeD, LinkModel::K7},
                 {"--k7", Mode::Link, SerialModel::TypeB, LinkModel::K7},
                 {"--tlm", Mode::Link, SerialModel::TypeB, LinkModel::Tlm},
                 {"--nx", Mode::Link, SerialModel::TypeB, LinkModel::NX},
                 {"--5300", Mode::Modbus, SerialModel::TypeB, LinkModel::K7},
                 {"--ftp", Mode::Ftp, SerialModel::TypeB, LinkModel::K7}};
    for (int i = 0; i < args.size(); ++i) {
        bool known = false;
        for (const auto& m : modes) {
            if (args[i] == QLatin1String(m.name)) {
                o.mode = m.mode;
                o.serial = m.serial;
                o.link = m.link;
                known = true;
            }
        }
        if (known)
            continue;
        bool ok = false;
        if (args[i] == QLatin1String("--sessions") && i + 1 < args.size()) {
            o.sessions = args[++i].toInt(&ok);
            if (!ok || o.sessions < 0 || o.sessions > 10)
                return false;
        } else if (args[i] == QLatin1String("--log-start") && i + 1 < args.size()) {
            // Fields on the unit's clock, read as they stand: no zone is taken from the text or from this
            // machine (here 01:30 on the night the clocks go forward is a time like any other).
            const QStringList parts = args[++i].split(QLatin1Char('T'));
            const QDate date = QDate::fromString(parts.value(0), Qt::ISODate);
            const QTime time = QTime::fromString(parts.value(1), Qt::ISODate);
            if (parts.size() != 2 || !date.isValid() || !time.isValid())
                return false;
            o.logStart = QDateTime(date, time, Qt::UTC);
        } else if (args[i] == QLatin1String("--edge")) {
            o.edge = true;
        } else if (args[i] == QLatin1String("--unit") && i + 1 < args.size()) {
            o.unit = args[++i].toInt(&ok);
            if (!ok || o.unit < 0 || o.unit > 65535)
                return false;
        } else if (args[i] == QLatin1String("--device-code") && i + 1 < args.size()) {
            o.deviceCode = args[++i].toInt(&ok);
            if (!ok || o.deviceCode < 128 || o.deviceCode > 137)
                return false;
        } else if (args[i] == QLatin1String("--break-after") && i + 1 < args.size()) {
            o.breakAfter = args[++i].toInt(&ok);
            if (!ok || o.breakAfter < 0)
                return false;
        } else if (args[i] == QLatin1String("--profile") && i + 1 < args.size()) {
            o.profile = QFileInfo(args[++i]).absoluteFilePath();
        } else if (args[i] == QLatin1String("--com") && i + 1 < args.size()) {
            o.com = args[++i].toInt(&ok);
            if (!ok || o.com < 1 || o.com > 254)
                return false;
        } else if (!args[i].startsWith(QLatin1Char('-')) && o.file.isEmpty()) {
            o.file = args[i];
        } else {
            return false;
        }
    }
    if (o.logStart.isValid() &&
        (o.edge || !o.file.isEmpty() || (o.mode != Mode::Serial && o.mode != Mode::Link)))
        return false; // a log of its own, or a unit whose log this does not lay
    return o.file.isEmpty() || o.mode == Mode::Serial;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    if (!ParseArguments(app.arguments().mid(1), o))
        return Usage();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, &app, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    stop.start(100);
    const QDateTime now = QDateTime::currentDateTime();
    switch (o.mode) {
    case Mode::Serial:
        return RunSerial(o, now);
    case Mode::Link:
        return RunLink(o, now);
    case Mode::Modbus:
        return RunModbus(o, now);
    case Mode::Ftp:
        return RunFtp(o, now);
    }
    return 0;
}
