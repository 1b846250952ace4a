#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/core/FileMan.h"
#include "data/model/SessionFile.h"
#include "graph/SessionDoc.h"
#include "graph/records/GraphState.h"
#include "platform/ArchiveStream.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/model/ArchiveBuilder.h"
#include "tests/data/model/SessionBuilder.h"
#include "tests/graph/FakeGraphHost.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A document holding the built session and some graph data, saved to `path`.
void SaveBuilt(const QString& path, const QByteArray& graphData = QByteArray("graph state bytes"))
{
    CSessionDoc doc;
    doc.SetSession(BuildSession(3, 4, 50));
    doc.SetGraphData(graphData);
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

// The graph state a window of two traces writes with a user label on the first trace and the second
// zoomed in two steps.
QByteArray LabelledAndZoomedGraphState()
{
    GraphState state;
    for (int i = 0; i < 2; ++i) {
        state.traces.push_back(std::make_unique<GraphTrace>());
        state.traces.back()->gasIndex = i;
        state.traces.back()->colourCode = 3 + i;
    }
    GraphLabel label;
    label.text = QStringLiteral("Pump started");
    label.pointIndex = 7;
    label.xValue = OleDateTime(2021, 8, 1, 10, 7, 0).value();
    label.yValue = 12.5;
    state.traces[0]->labels.push_back(label);
    GraphTrace& zoomed = *state.traces[1];
    zoomed.SetCurrentZoom(44409.40, 44409.45, 0.0, 100.0);
    zoomed.zoomLevel = 2;
    zoomed.SetCurrentZoom(44409.41, 44409.42, 5.0, 50.0);
    return graphstate::SaveGraphData(state);
}

// The session file as the window wrote it before its save went through the one-pass writer: the
// session's container, the graph state and the quick-info record assembled in memory.
QByteArray AssembledInMemory(const Session& session, const QByteArray& graphData)
{
    QByteArray inner;
    EXPECT_TRUE(session.WriteContainer(inner));
    QByteArray quickInfo;
    session.WriteQuickInfo(quickInfo);
    FileMan file{std::uint8_t(session.GetTypeByte())};
    file.AddBlock(QStringLiteral("SessionDataBlock"), inner);
    file.AddBlock(QStringLiteral("GraphDataBlock"), graphData);
    file.AddBlock(QStringLiteral("SessionQuickInfoBlock"), quickInfo);
    file.SetKind(2);
    QByteArray bytes;
    EXPECT_TRUE(file.Serialize(bytes));
    return bytes;
}

// The address space this process holds now (VmSize), in bytes; 0 where it cannot be read.
rlim_t AddressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').front().toULongLong()) * 1024;
    return 0;
}

class SessionDocTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeGraphHost host;
    ScriptedPrompt prompt;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(SessionDocTest, SaveAndReopenKeepTheFileByteForByte)
{
    const QString first = Path("a.qrg");
    SaveBuilt(first);
    FileMan file;
    ASSERT_TRUE(file.LoadFile(first));
    EXPECT_EQ(file.GetVersion(), 129);
    EXPECT_EQ(file.GetKind(), 2);
    ASSERT_EQ(file.GetBlockCount(), 3);
    EXPECT_EQ(file.GetBlockAt(0)->GetName(), QStringLiteral("SessionDataBlock"));
    EXPECT_EQ(file.GetBlockAt(1)->GetName(), QStringLiteral("GraphDataBlock"));
    EXPECT_EQ(file.GetBlockAt(2)->GetName(), QStringLiteral("SessionQuickInfoBlock"));

    CSessionDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(first));
    EXPECT_EQ(doc.GetFilePath(), first);
    EXPECT_EQ(doc.GetSession()->GetFilePath(), first);
    QByteArray graph;
    doc.GetGraphData(graph);
    EXPECT_EQ(graph, QByteArray("graph state bytes"));
    EXPECT_EQ(doc.GetLoggedEventCount(), 4);
    EXPECT_EQ(doc.GetGasAllEventCount(1), 2);
    EXPECT_EQ(doc.GetSerialNumber(), 0x0000000500000007ull);
    EXPECT_EQ(host.noted, QStringList{first});
    EXPECT_EQ(host.recent, QStringList{first});

    // Saved in place, the file is the same bytes: events, unit record and graph data.
    const QByteArray original = ReadAll(first);
    ASSERT_TRUE(doc.OnSaveDocument(first));
    EXPECT_EQ(ReadAll(first), original);
    // Under another name only the quick-info record's path differs.
    const QString second = Path("b.qrg");
    ASSERT_TRUE(doc.OnSaveDocument(second));
    EXPECT_EQ(doc.GetFilePath(), second);
    FileMan copy;
    ASSERT_TRUE(copy.LoadFile(second));
    for (int b = 0; b < 2; ++b)
        EXPECT_EQ(copy.GetBlockAt(b)->GetData(), file.GetBlockAt(b)->GetData()) << b;
    EXPECT_TRUE(prompt.calls().empty());
}

// The window's save (File > Save, Save As, the save on close, a joined session's save) writes the
// bytes it always wrote, graph state included.
TEST_F(SessionDocTest, TheSaveWritesTheBytesOfTheContainerAssembledInMemory)
{
    SessionPtr withGap = BuildSession(2, 1, 40);
    {
        ReadingsPtr words(new Readings(*withGap->GetGas(0)->GetReadings()));
        (*words)[20] = Gas::kMarkerWord; // a gap of 60 s
        (*words)[21] = 0;
        (*words)[22] = 6;
        GasPtr gas = withGap->GetGas(0);
        gas->SetData(gas->GetStartTime(), gas->GetEndTime(), words, 1, 2);
    }
    const struct
    {
        const char* what;
        SessionPtr session; // null: the document without a session
        QByteArray graphData;
    } cases[] = {
        {"labels and zooms", BuildSession(3, 4, 50), LabelledAndZoomedGraphState()},
        {"no graph state yet", BuildSession(2, 1, 10), QByteArray()},
        {"a gap in the readings", withGap, LabelledAndZoomedGraphState()},
        {"no readings", BuildSession(1, 0, 0), QByteArray("g")},
        {"no session", SessionPtr(), QByteArray("graph")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QStringLiteral("%1.qrg").arg(QString::fromLatin1(c.what)));
        CSessionDoc doc;
        if (c.session)
            doc.SetSession(c.session);
        doc.SetGraphData(c.graphData);
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const Session empty(0, QString(), 0);
        EXPECT_EQ(ReadAll(path), AssembledInMemory(c.session ? *c.session : empty, c.graphData));
    }
    EXPECT_TRUE(prompt.calls().empty());
}

// The save writes each gas's readings from their array straight into the file: a session larger than
// the memory left to the program is saved whole (it was first copied whole into memory, which failed).
TEST_F(SessionDocTest, ASessionLargerThanTheMemoryLeftIsSavedWhole)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory leaves no address-space limit to set";
#endif
    const SessionPtr session = BuildSession(8, 2, 1500000); // a 24 MB file
    CSessionDoc doc;
    doc.SetSession(session);
    doc.SetGraphData(LabelledAndZoomedGraphState());
    const QString path = Path("large.qrg");

    struct rlimit old
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    const rlim_t inUse = AddressSpaceInUse();
    ASSERT_GT(inUse, rlim_t(0));
    struct rlimit limited = old;
    limited.rlim_cur = inUse + (rlim_t(12) << 20); // half of the file
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    bool saved = false;
    bool outOfMemory = false;
    try {
        saved = doc.OnSaveDocument(path);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    ::setrlimit(RLIMIT_AS, &old);

    EXPECT_FALSE(outOfMemory);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(prompt.calls().empty());
    CSessionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_EQ(reopened.GetGasCount(), 8);
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(*reopened.GetGasReadings(g), *session->GetGas(g)->GetReadings()) << g;
}

TEST_F(SessionDocTest, FileWithoutGraphDataOpensWithEmptyGraphData)
{
    const boost::shared_ptr<Session> s = BuildSession(2, 1, 10);
    QByteArray inner;
    ASSERT_TRUE(s->WriteContainer(inner));
    FileMan file(129);
    file.SetKind(2);
    file.AddBlock(QStringLiteral("SessionDataBlock"), inner);
    ASSERT_TRUE(file.SaveFile(Path("plain.qrg")));
    CSessionDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("plain.qrg")));
    QByteArray graph("old");
    doc.GetGraphData(graph);
    EXPECT_TRUE(graph.isEmpty());
    EXPECT_EQ(doc.GetGasCount(), 2);
}

TEST_F(SessionDocTest, OpenFillsTheSessionItWasGiven)
{
    SaveBuilt(Path("a.qrg"));
    CSessionDoc doc;
    SessionPtr given(new Session(0, QString(), 0));
    doc.SetSession(given);
    ASSERT_TRUE(doc.OnOpenDocument(Path("a.qrg")));
    EXPECT_EQ(doc.GetSession(), given);
    EXPECT_EQ(given->GetGasCount(), 3);
}

TEST_F(SessionDocTest, EveryTruncationFailsWithTheMessageAndChangesNothing)
{
    const QString good = Path("good.qrg");
    SaveBuilt(good);
    const QByteArray bytes = ReadAll(good);
    const QString damaged = Path("damaged.qrg");
    // Every length up to the directory, then a step through the blocks (a truncated file is refused
    // by the container or leaves a block short).
    for (int length = 0; length < bytes.size(); length += (length < 120 ? 1 : 97)) {
        WriteAll(damaged, bytes.left(length));
        CSessionDoc doc;
        SessionPtr given(new Session(5, QStringLiteral("kept"), 0));
        doc.SetSession(given);
        prompt.clear();
        EXPECT_FALSE(doc.OnOpenDocument(damaged)) << length;
        EXPECT_EQ(int(prompt.calls().size()), 1) << length;
        EXPECT_TRUE(doc.GetFilePath().isEmpty());
        EXPECT_EQ(given->GetGasCount(), 0);
        EXPECT_EQ(given->GetDisplayName(), QStringLiteral("kept: Session 5"));
        EXPECT_EQ(ReadAll(damaged), bytes.left(length)); // file untouched
    }
    EXPECT_TRUE(host.recent.isEmpty());
}

TEST_F(SessionDocTest, DamagedSessionBlockGivesTheDamagedFileMessage)
{
    FileMan file(129);
    file.SetKind(2);
    file.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray("not a session container"));
    ASSERT_TRUE(file.SaveFile(Path("bad.qrg")));
    CSessionDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(Path("bad.qrg")));
    ASSERT_EQ(int(prompt.calls().size()), 1);
    EXPECT_TRUE(prompt.calls().front().text.contains(QStringLiteral("cut short or damaged")));
    EXPECT_FALSE(doc.OnOpenDocument(Path("missing.qrg")));
    EXPECT_TRUE(host.noted.isEmpty());
}

// Each refusal keeps its own text and caption and names the file after them, so that with several
// sessions opened at once the user can tell which file is damaged.
TEST_F(SessionDocTest, EveryRefusedFileIsNamedInItsMessage)
{
    SaveBuilt(Path("good.qrg"));
    const QByteArray container = ReadAll(Path("good.qrg"));
    FileMan refusedBlock(129);
    refusedBlock.SetKind(2);
    refusedBlock.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray("not a session container"));
    ArchiveBuilder badMagic;
    badMagic.magic = 6004;
    ArchiveBuilder later;
    later.version = 17;
    const QByteArray archive = ArchiveBuilder().Build();

    const QString invalid = QStringLiteral("This is not a valid .mlg or .qrg Quorel file");
    const QString damaged = QStringLiteral("The session file cannot be opened: it is cut short or damaged.");
    const struct
    {
        const char* name;
        QByteArray bytes; // empty: refusedBlock is saved
        QString text;
        QString kind;
        QString caption;
    } cases[] = {
        {"refused block.qrg", {}, damaged, "stop", "File Open failed"},
        {"cut container.qrg", container.left(container.size() / 2), damaged, "stop", "File Open failed"},
        {"bad magic.mlg", badMagic.Build(), invalid, "stop", "File Open failed"},
        {"cut archive.mlg", archive.left(archive.size() - 3), damaged, "stop", "File Open failed"},
        {"no labels.mlg", archive, damaged, "stop", "File Open failed"},
        {"later.mlg", later.Build(), Session::LaterVersionText(), "information", QString()},
    };
    for (const auto& c : cases) {
        const QString path = Path(c.name);
        if (c.bytes.isEmpty())
            ASSERT_TRUE(refusedBlock.SaveFile(path));
        else
            WriteAll(path, c.bytes);
        prompt.clear();
        CSessionDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.name;
        ASSERT_EQ(int(prompt.calls().size()), 1) << c.name;
        EXPECT_EQ(prompt.calls()[0].text, c.text + QStringLiteral("\n") + path) << c.name;
        EXPECT_EQ(prompt.calls()[0].kind, c.kind) << c.name;
        EXPECT_EQ(prompt.calls()[0].caption, c.caption) << c.name;
    }
}

// A session file is a container whose first byte is its marker and whose second is the unit's device
// code; the older archive form starts with its format version word. A container cut short (a copy
// broken off, a full disk) must say that it is damaged: read as the archive form, its first word would
// read as a format version of 255 and more (of a Type A unit's code, as a "later version"). Only an
// archive of a later format version says so.
TEST_F(SessionDocTest, OnlyALaterVersionSaysSoAndADamagedFileSaysItIsDamaged)
{
    const QString damaged = QStringLiteral("The session file cannot be opened: it is cut short or damaged.");
    const QString invalid = QStringLiteral("This is not a valid .mlg or .qrg Quorel file");
    const QString later = QStringLiteral("This qrg file was extracted by a later version of Trelvix\r\n"
                                         "Upgrade to the latest version of Trelvix to open this qrg file");
    struct Case
    {
        QString name;
        QByteArray bytes;
        QString text;
    };
    std::vector<Case> cases;
    // Session files of a Type A unit (device code 5) and of a Type B unit (129).
    for (const int code : {5, 129}) {
        const QString unit = QStringLiteral("code %1 ").arg(code);
        const QString path = Path(unit + QStringLiteral("whole.qrg"));
        const SessionPtr s = BuildSession(3, 4, 50);
        s->SetTypeByte(code);
        ASSERT_TRUE(SaveSessionFile(*s, std::uint8_t(code), path));
        const QByteArray whole = ReadAll(path);
        for (const qsizetype length : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(8),
                                       qsizetype(40), whole.size() / 2, whole.size() - 1})
            cases.push_back(
                {unit + QStringLiteral("cut at %1.qrg").arg(length), whole.left(length), damaged});
        // A session block that holds no session container.
        FileMan badBlock{std::uint8_t(code)};
        badBlock.SetKind(2);
        badBlock.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray(64, '\x01'));
        QByteArray badBlockBytes;
        ASSERT_TRUE(badBlock.Serialize(badBlockBytes));
        cases.push_back({unit + QStringLiteral("bad block.qrg"), badBlockBytes, damaged});
        // A whole container of something else (a raw download renamed).
        FileMan raw{std::uint8_t(code)};
        raw.AddBlock(QStringLiteral("RawDataDumpBlock"), QByteArray(100, '\x02'));
        QByteArray rawBytes;
        ASSERT_TRUE(raw.Serialize(rawBytes));
        cases.push_back({unit + QStringLiteral("raw download.qrg"), rawBytes, invalid});
    }
    cases.push_back({QStringLiteral("empty.qrg"), QByteArray(), damaged});
    const QByteArray archive = ArchiveBuilder().Build();
    cases.push_back({QStringLiteral("archive cut.mlg"), archive.left(archive.size() / 2), damaged});
    for (const int version : {17, 0x0105, 6000}) {
        ArchiveBuilder newer;
        newer.version = version;
        cases.push_back({QStringLiteral("version %1.qrg").arg(version), newer.Build(), later});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = Path(c.name);
        WriteAll(path, c.bytes);
        prompt.clear();
        CSessionDoc doc;
        SessionPtr given(new Session(5, QStringLiteral("kept"), 0));
        doc.SetSession(given);
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(int(prompt.calls().size()), 1);
        EXPECT_EQ(prompt.calls()[0].text, c.text + QStringLiteral("\n") + path)
            << prompt.calls()[0].text.toStdString();
        if (c.text != later) {
            EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
            EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("File Open failed"));
        }
        EXPECT_EQ(given->GetDisplayName(), QStringLiteral("kept: Session 5"));
        EXPECT_EQ(given->GetGasCount(), 0);
    }
    EXPECT_TRUE(host.recent.isEmpty());
}

TEST_F(SessionDocTest, ArchiveFormWithLabelsMarker)
{
    QByteArray bytes = ArchiveBuilder().Build();
    QByteArray labels(1000, '\0');
    labels[0] = '&';
    labels[1] = '#';
    bytes += QByteArray(1000, 'p') + labels + QByteArray(1000, 'o');
    WriteAll(Path("old.mlg"), bytes);
    CSessionDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("old.mlg")));
    EXPECT_EQ(doc.GetLabelsMarker(), 1);
    EXPECT_EQ(doc.GetLegacyLabels(), labels);
    EXPECT_EQ(doc.GetSessionName(), QStringLiteral("Archived run"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) ==
                QStringList{QStringLiteral("old.mlg")}); // no temp files

    // A labels block that does not start with '&' sets no marker.
    bytes = ArchiveBuilder().Build() + QByteArray(3000, 'x');
    WriteAll(Path("plain.mlg"), bytes);
    CSessionDoc plain;
    ASSERT_TRUE(plain.OnOpenDocument(Path("plain.mlg")));
    EXPECT_EQ(plain.GetLabelsMarker(), 0);
}

TEST_F(SessionDocTest, ArchiveEndingInsideItsBlocksFails)
{
    const QByteArray archive = ArchiveBuilder().Build();
    for (int extra : {0, 1, 999, 1000, 2500, 2999}) {
        WriteAll(Path("short.mlg"), archive + QByteArray(extra, '&'));
        CSessionDoc doc;
        SessionPtr given(new Session(5, QStringLiteral("kept"), 0));
        doc.SetSession(given);
        prompt.clear();
        EXPECT_FALSE(doc.OnOpenDocument(Path("short.mlg"))) << extra;
        ASSERT_EQ(int(prompt.calls().size()), 1) << extra;
        EXPECT_TRUE(prompt.calls().front().text.contains(QStringLiteral("cut short or damaged"))) << extra;
        EXPECT_EQ(given->GetName(), QStringLiteral("Session 5")) << extra;
        EXPECT_EQ(doc.GetLabelsMarker(), 0);
    }
}

TEST_F(SessionDocTest, FailedSaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not hold for root";
    const QString path = Path("ro/s.qrg");
    QDir().mkpath(Path("ro"));
    SaveBuilt(path);
    const QByteArray before = ReadAll(path);
    CSessionDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetModifiedFlag(true);
    doc.SetGraphData(QByteArray("changed"));
    QFile::setPermissions(Path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    prompt.clear();
    EXPECT_FALSE(doc.OnSaveDocument(Path("ro/other.qrg")));
    QFile::setPermissions(Path("ro"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(int(prompt.calls().size()), 1);
    EXPECT_TRUE(prompt.calls().front().text.contains(Path("ro/other.qrg")));
    EXPECT_EQ(doc.GetFilePath(), path);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), before);
}

// A save that fails tells the system's reason after the path, so that the user knows what to change.
TEST_F(SessionDocTest, AFailedSaveTellsTheSystemsReason)
{
    WriteAll(Path("plain"), "a file where a folder should be");
    const struct
    {
        const char* path;
        const char* reason;
    } cases[] = {
        {"gone/s.qrg", "No such file or directory"},
        {"plain/s.qrg", "Not a directory"},
    };
    for (const auto& c : cases) {
        CSessionDoc doc;
        doc.SetSession(BuildSession(3, 4, 50));
        prompt.clear();
        EXPECT_FALSE(doc.OnSaveDocument(Path(c.path))) << c.path;
        ASSERT_EQ(int(prompt.calls().size()), 1) << c.path;
        EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("stop"));
        EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("The session could not be saved to ") +
                                              Path(c.path) + QStringLiteral("\n") +
                                              QString::fromLatin1(c.reason));
        EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Save failed"));
    }
}

TEST_F(SessionDocTest, FailedSaveAtTheFileSizeLimitKeepsTheOldFile)
{
    const QString path = Path("s.qrg");
    SaveBuilt(path);
    const QByteArray before = ReadAll(path);
    CSessionDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetModifiedFlag(true);
    doc.SetGraphData(QByteArray(before.size() * 2, 'g')); // the new file needs more than the limit

    struct rlimit old
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = rlim_t(before.size() + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    prompt.clear();
    const bool saved = doc.OnSaveDocument(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    ASSERT_EQ(int(prompt.calls().size()), 1);
    EXPECT_EQ(prompt.calls().front().text, QStringLiteral("The session could not be saved to ") + path +
                                               QStringLiteral("\nFile too large"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("s.qrg")});
}

TEST_F(SessionDocTest, CloseClearsThePaneAndReleasesTheSession)
{
    CSessionDoc doc;
    SessionPtr s = BuildSession(1, 0, 5);
    s->SetOpenState(Session::ShownAndSaved);
    doc.SetSession(s);
    doc.OnCloseDocument();
    EXPECT_EQ(host.status, QStringList{QStringLiteral("2:")});
    EXPECT_EQ(s->GetOpenState(), Session::NotShown);
}
