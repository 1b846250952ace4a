// The CSV export of a large session (20 gases x 1,000,000 rows) by CsvExport::WriteCsvFile, beside
// python3's csv.writer writing the same rows (the same texts, made from the same reading words, each
// gas's gap kept as the writer keeps it) as UTF-16LE with the same start bytes. The two files are
// compared byte for byte once; a difference stops the benchmark with an error. Target: the writer
// faster than Python.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/GraphBenchSession.h"
#include "export/CsvExport.h"
#include "graph/SessionDoc.h"
#include "platform/Profile.h"

namespace {

constexpr int kGases = 20;
constexpr int kRows = 1000000;

// The peer keeps the session's gap rule (ReadingTimeline, clock-jump coding): the gap marker and its
// two jump words are no rows; a gap between two written readings is one row at the time of the first
// reading missing, its reading cells empty; the readings after it are at the marker's slot plus the
// jump; a column whose own gas has no reading at a row is empty there.
const char* const kPython = R"PY(
import array, csv, datetime, sys
folder, gases, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
scales = [tuple(map(int, s.split(':'))) for s in sys.argv[4].split(',')]
MARKER = 0x8000
start = datetime.datetime(2024, 1, 1)
step = datetime.timedelta(seconds=10)

def runs_of(words):
    # (first word, count, time of the first) of each stretch of readings between gaps
    runs, t, k, n = [], start, 0, len(words)
    while k < n:
        try:
            m = words.index(MARKER, k)
        except ValueError:
            m = n
        if m > k:
            runs.append((k, m - k, t))
            t += (m - k) * step
        if m + 2 >= n:
            break
        t += datetime.timedelta(seconds=(words[m + 1] * 65536 + words[m + 2]) * 10)
        k = m + 3
    return runs

words_of, runs_of_gas, columns = [], [], []
for g in range(gases):
    words = array.array('H')
    with open('%s/gas%d.bin' % (folder, g), 'rb') as f:
        words.fromfile(f, rows)
    words_of.append(words)
    runs_of_gas.append(runs_of(words))
    divisor, decimals = scales[g]
    form = '%%1.%df' % decimals
    columns.append([form % ((w - 65536 if w & 0x8000 else w) / divisor) for w in words])
row_runs = runs_of_gas[0]
# A column whose gaps are not the row gas's: which of its words are readings.
reading = [None] * gases
for g in range(gases):
    if runs_of_gas[g] != row_runs:
        flags = bytearray(rows)
        for first, count, _ in runs_of_gas[g]:
            flags[first:first + count] = b'\x01' * count
        reading[g] = flags
with open(folder + '/python.csv', 'wb') as raw:
    raw.write(b',,,\r')
with open(folder + '/python.csv', 'a', encoding='utf-16-le', newline='') as f:
    w = csv.writer(f, lineterminator='\r\n')
    w.writerow(['Date', 'Time'] + ['Gas %d (PPM)' % (g + 1) for g in range(gases)] + [''])
    missing = None
    for first, count, t in row_runs:
        if missing is not None:
            w.writerow([missing.strftime('%d/%m/%Y'), missing.strftime('%H:%M:%S')] + [''] * gases + [''])
        for k in range(first, first + count):
            w.writerow([t.strftime('%d/%m/%Y'), t.strftime('%H:%M:%S')] +
                       [c[k] if r is None or r[k] else '' for c, r in zip(columns, reading)] + [''])
            t += step
        missing = t
)PY";

struct Fixture
{
    Fixture()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Profile::UseFile(dir.filePath(QStringLiteral("profile.ini")));
        const QString prefs = QStringLiteral("Export Prefs Key");
        Profile::WriteString(prefs, QStringLiteral("Date Format"), QStringLiteral("dd/MM/yyyy"));
        Profile::WriteString(prefs, QStringLiteral("Time Format"), QStringLiteral("HH:mm:ss"));
        Profile::WriteInt(prefs, QStringLiteral("Export Include Header"), 0);
        Profile::WriteInt(prefs, QStringLiteral("Export Include Events"), 0);
        doc.SetSession(LargeGraphSession(kGases, kRows));
        input.doc = &doc;
        for (int g = 0; g < kGases; ++g) {
            input.traces.push_back({g, doc.GetGasName(g), false});
            QFile f(dir.filePath(QStringLiteral("gas%1.bin").arg(g)));
            f.open(QIODevice::WriteOnly);
            const Readings& words = *doc.GetGasReadings(g);
            f.write(reinterpret_cast<const char*>(words.data()), qint64(words.size() * 2));
            scales
                << QStringLiteral("%1:%2").arg(doc.GetGasDisplayDivisor(g)).arg(doc.GetGasDecimalPlaces(g));
        }
        input.unitsTexts = QStringList{QStringLiteral("PPM")};
    }

    QTemporaryDir dir;
    CSessionDoc doc;
    CsvExportInput input;
    QStringList scales;
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_WriteCsvFile(benchmark::State& state)
{
    Fixture& f = Shared();
    const QString path = f.dir.filePath(QStringLiteral("writer.csv"));
    for (auto _ : state) {
        if (!CsvExport::WriteCsvFile(path, false, f.input).written)
            state.SkipWithError("the writer failed");
    }
}
BENCHMARK(BM_WriteCsvFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PythonCsvWriter(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = QProcess::execute(
            QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPython), f.dir.path(),
                                        QString::number(kGases), QString::number(kRows), f.scales.join(',')});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (rc != 0)
            state.SkipWithError("python3 failed");
    }
    // The two files must be the same bytes.
    const QString writer = f.dir.filePath(QStringLiteral("writer.csv"));
    if (!QFile::exists(writer))
        CsvExport::WriteCsvFile(writer, false, f.input);
    QFile a(writer);
    QFile b(f.dir.filePath(QStringLiteral("python.csv")));
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        state.SkipWithError("the writer's file and Python's differ");
}
BENCHMARK(BM_PythonCsvWriter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
