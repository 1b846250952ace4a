// The session browser listing a folder of 2,000 session files of 1 MB each with their information
// (target under 1 s; the per-file time is reported as a counter). Each file is a container with a
// 1 MB data block and a quick-info block at its end, written sparse: the listing reads only the
// directory and the quick-info block, as it does for any file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/core/FileMan.h"
#include "data/model/SSNQuickInfoBlock.h"
#include "platform/Profile.h"
#include "sessions/OpenSession.h"
#include "sessions/SelectorHost.h"
#include "sessions/SessionList.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kDataBytes = 1024 * 1024;

class QuietHost final : public SelectorHost
{
public:
    QWidget* MainWindow() override { return nullptr; }
    QString SerialNumberText() override { return {}; }
    void ShowSelectorPage() override {}
};

QByteArray SessionFile()
{
    SSNQuickInfoBlock q;
    q.typeByte = 140;
    q.startTime = 45000.25;
    q.endTime = 45000.75;
    q.gasCount = 2;
    q.sensorCodes = {3, 31};
    QByteArray quick;
    q.ToBytes(quick);
    FileMan f{std::uint8_t(140)};
    f.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray(kDataBytes, '\0'));
    f.AddBlock(QStringLiteral("SessionQuickInfoBlock"), quick);
    QByteArray out;
    f.Serialize(out);
    return out;
}

// Writes `bytes` leaving its all-zero 4 KiB pages as holes.
void WriteSparse(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    constexpr qsizetype kPage = 4096;
    const QByteArray zeros(kPage, '\0');
    for (qsizetype at = 0; at < bytes.size(); at += kPage) {
        const QByteArray page = bytes.mid(at, kPage);
        if (page == zeros.left(page.size()))
            continue;
        file.seek(at);
        file.write(page);
    }
    file.resize(bytes.size());
}

void BM_ListTwoThousandSessionFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    Profile::UseFile(dir.filePath(QStringLiteral("profile.ini")));
    const QString folder = dir.filePath(QStringLiteral("qrg"));
    QDir().mkpath(folder);
    const QByteArray file = SessionFile();
    for (int i = 0; i < kFiles; ++i)
        WriteSparse(folder + QStringLiteral("/%1_session.qrg").arg(20240000 + i), file);
    QuietHost host;
    COpenSession dlg(&host);
    dlg.resize(1200, 800);
    dlg.OnInitDialog();
    dlg.NavigateTo(folder);
    int rows = 0;
    for (auto _ : state) {
        dlg.FillFileList(QStringLiteral("*.qrg"), true, false);
        rows = dlg.List()->GetItemCount();
    }
    state.counters["rows"] = rows;
    // Seconds per file ("55u" is 55 microseconds).
    state.counters["per file"] = benchmark::Counter(
        double(kFiles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListTwoThousandSessionFiles)->Unit(benchmark::kMillisecond);

} // namespace
