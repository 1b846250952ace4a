// The telemetry browser's data-file transfer: a 16 MiB data file from a real FTP server on loopback
// into the temp folder, with block progress. Target: well under a second per transfer.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Profile.h"
#include "platform/ftp/FtpConnection.h"
#include "sessions/FtpFileTransfer.h"
#include "tests/platform/ftp/FtpTestServer.h"

static void BM_FetchDataFile16MiB(benchmark::State& state)
{
    int argc = 0;
    static QCoreApplication app(argc, nullptr);
    // The server's plain-text confirmation goes to a profile of the run's own, not the user's.
    QTemporaryDir profile;
    Profile::UseFile(profile.filePath("profile.ini"));
    FtpTestServer server;
    const int size = 16 << 20;
    server.Put("UNIT7/UNIT7_big.log", QByteArray(size, '\x5a'));
    if (!server.Start()) {
        state.SkipWithError(server.Error().toStdString().c_str());
        return;
    }
    QTemporaryDir local;
    FtpConnection connection({server.Server(), FtpTestServer::kUser, FtpTestServer::kPassword});
    qint64 lastBlocks = 0;
    for (auto _ : state) {
        const auto r = FtpFileTransfer::Run(connection, "/UNIT7", "UNIT7_big.log", local.filePath("x.log"),
                                            [&](qint64 blocks, qint64) { lastBlocks = blocks; });
        if (r.outcome != FtpFileTransfer::Outcome::Done || r.bytes != size) {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(size));
    state.counters["blocks"] = double(lastBlocks);
}
BENCHMARK(BM_FetchDataFile16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
