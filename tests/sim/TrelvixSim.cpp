// trelvix-sim: a simulated Type A or Type B logger on a pseudo-terminal, to try the program without an
// instrument. It prints the device path to enter in the program's COM map, then answers the program
// until it is stopped (Ctrl+C).
//
//   trelvix-sim [--type-a | --type-b] [--sessions N] [--profile FILE [--com N]] [file.qel]
//
// With --profile the unit's device path is written into that profile file as COM port N (3 by
// default), with the serial link chosen on that port: start the program with TRELVIX_PROFILE=FILE.
// Without a file the unit holds a log of N sessions (3 by default) made by the test fixture builders;
// with a raw download file (.qel, as the program saves it) it holds the memory of that download, a
// Type A unit when the file's device code is below 128.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>

#include "data/core/FileMan.h"
#include "platform/Profile.h"
#include "tests/data/logs/TypeAImageBuilder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimQuorelLogger.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

// A Type B memory of `sessions` runs of one gas channel (with the temperature channel), one a day.
QByteArray TypeBLog(int sessions)
{
    TypeBCDImageBuilder b;
    for (int s = 0; s < sessions; ++s) {
        BcdRunSpec run;
        for (int i = 0; i < 30 + 10 * s; ++i) {
            run.data.push_back(std::uint16_t(215 + i % 4));            // temperature
            run.data.push_back(std::uint16_t(5 + (i * (s + 3)) % 40)); // the gas
        }
        run.end = BcdTime{2020, 6, 10 + s, 12, 30, 20};
        run.lastSample = BcdTime{2020, 6, 10 + s, 12, 30, 0};
        b.runs.push_back(run);
    }
    return b.Build();
}

// A Type A memory of `sessions` runs of one gas.
QByteArray TypeALog(int sessions)
{
    TypeAImageBuilder b;
    for (int s = 0; s < sessions; ++s) {
        TypeARunSpec run;
        for (int i = 0; i < 30 + 10 * s; ++i)
            run.words.push_back(std::uint16_t(5 + (i * (s + 3)) % 40));
        run.close.day = 10 + s;
        b.runs.push_back(run);
    }
    return b.Build();
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: trelvix-sim [--type-a | --type-b] [--sessions N] [--profile FILE [--com N]] [file.qel]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool typeA = false;
    int sessions = 3;
    QString file, profile;
    int com = 3;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--type-a")) {
            typeA = true;
        } else if (args[i] == QLatin1String("--type-b")) {
            typeA = false;
        } else if (args[i] == QLatin1String("--sessions") && i + 1 < args.size()) {
            bool ok = false;
            sessions = args[++i].toInt(&ok);
            if (!ok || sessions < 1 || sessions > 50)
                return Usage();
        } else if (args[i] == QLatin1String("--profile") && i + 1 < args.size()) {
            profile = args[++i];
        } else if (args[i] == QLatin1String("--com") && i + 1 < args.size()) {
            bool ok = false;
            com = args[++i].toInt(&ok);
            if (!ok || com < 1 || com > 254)
                return Usage();
        } else if (!args[i].startsWith(QLatin1Char('-')) && file.isEmpty()) {
            file = args[i];
        } else {
            return Usage();
        }
    }

    QByteArray memory;
    if (!file.isEmpty()) {
        FileMan qel;
        const QByteArray* dump =
            qel.LoadFile(file) ? qel.FindBlockData(QStringLiteral("RawDataDumpBlock")) : nullptr;
        if (!dump || dump->size() < 4096) {
            std::fprintf(stderr, "trelvix-sim: %s holds no serial logger's memory\n", qPrintable(file));
            return 1;
        }
        memory = *dump;
        memory.resize(65536, '\0');
        typeA = qel.GetVersion() < 128;
    } else {
        memory = typeA ? TypeALog(sessions) : TypeBLog(sessions);
    }

    SimQuorelLogger unit(typeA ? SimQuorelLogger::Family::TypeA : SimQuorelLogger::Family::TypeBCD);
    unit.SetMemory(memory);
    if (typeA) {
        // A Type A unit's registers: the memory's header (unit number, serial word, log size, dates),
        // with the kind byte the program looks for.
        for (int a = 0; a < 256; ++a)
            unit.SetRegister(a, std::uint8_t(memory.at(a)));
        unit.SetRegister(0, '<');
    }
    PtyPair pty;
    if (!pty.IsOpen()) {
        std::fprintf(stderr, "trelvix-sim: %s\n", qPrintable(pty.ErrorText()));
        return 1;
    }
    SimInstrument sim(pty.masterFd());
    sim.SetResponder(unit.Responder());
    sim.Start();

    std::printf("Simulated %s logger on %s\n", typeA ? "Type A" : "Type B", qPrintable(pty.slavePath()));
    if (!profile.isEmpty()) {
        Profile::UseFile(profile);
        Profile::WriteString(QStringLiteral("COM Ports"), QStringLiteral("COM%1").arg(com), pty.slavePath());
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 1);
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("TypeA COM: Port"), com);
        std::printf("Written to %s as COM%d; start the program with TRELVIX_PROFILE=%s\n",
                    qPrintable(profile), com, qPrintable(profile));
    } else {
        std::printf("Point the program's serial link at it: in the profile's [COM Ports] section, "
                    "COM%d=%s, and COM%d as the port\n(or start again with --profile FILE).\n",
                    com, qPrintable(pty.slavePath()), com);
    }
    std::printf("Ctrl+C stops.\n");
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop)
        ::usleep(100000);
    sim.Stop();
    return 0;
}
