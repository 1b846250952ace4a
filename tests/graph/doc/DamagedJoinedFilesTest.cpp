// Joined session files that fuzzing found damaged, and a joined file with a gap no log can hold, opened
// as File > Open opens them: each opens with a clear message or shows only what it holds, and a file
// read and saved unchanged is written as it was read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/core/FileMan.h"
#include "data/model/SessionFile.h"
#include "graph/SessionDoc.h"
#include "platform/ScriptedPrompt.h"
#include "tests/data/model/SessionBuilder.h"
#include "tests/graph/FakeGraphHost.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Kept(const char* name)
{
    return QStringLiteral(TRELVIX_SOURCE_DIR "/fuzz/corpus/fuzz_session_file/") + QLatin1String(name);
}

// A joined session of an earlier join (gaps as four count words, one place: a count word is its
// count) whose gap after its second reading counts 2560 x 2^24 readings: more than its four count
// bytes can say.
void SaveTooLongGap(const QString& path)
{
    const SessionPtr s = BuildSession(1, 0, 4);
    s->GetGas(0)->SetReadings(Readings{50, 51, 0x8000, 0, 0, 0, 2560, 52, 53});
    ASSERT_TRUE(SaveSessionFile(*s, 129, path));
}

// The session container of a kept file: its "SessionDataBlock" when it is a session file, else the
// file itself (the fuzzer's reports of the session reader are bare containers).
QByteArray SessionContainer(const QByteArray& file)
{
    FileMan outer;
    if (outer.Parse(file))
        if (const auto data = outer.FindBlockData(QStringLiteral("SessionDataBlock")))
            return *data;
    return file;
}

// The stored joined-part names of a session container, each as its bytes (up to the first NUL).
std::vector<QByteArray> StoredNames(const QByteArray& container)
{
    std::vector<QByteArray> names;
    FileMan inner;
    if (!inner.Parse(container))
        return names;
    const auto block = inner.FindBlockData(QStringLiteral("JoinedSessionBlock"));
    if (!block)
        return names;
    for (int at = 0; at + 104 <= block->size(); at += 104) {
        const QByteArray name = block->mid(at, 100);
        names.push_back(name.left(name.indexOf('\0') < 0 ? 100 : name.indexOf('\0')));
    }
    return names;
}

} // namespace

// Each file as File > Open opens it: refused with one message naming it, or opened showing what it
// holds (a gap no log can hold ends the readings, and says so); the file itself is only read.
TEST(DamagedJoinedFiles, OpenWithAClearMessageOrShowOnlyWhatTheyHold)
{
    QTemporaryDir dir;
    FakeGraphHost host;
    const QString longGap = dir.filePath(QStringLiteral("long-gap.qrg"));
    SaveTooLongGap(longGap);
    struct Case
    {
        const char* name;
        QString path;
        bool opens;
        const char* message; // a part of the one message shown when it opens, or none
    } cases[] = {
        // A decimal places byte of 47: no scale a reading can carry.
        {"places byte 47", Kept("joined-places47.qrg"), false, nullptr},
        // Bare session containers, no session files.
        {"a session container (1)", Kept("roundtrip-joined-1.qrg"), false, nullptr},
        {"a session container (2)", Kept("roundtrip-joined-2.qrg"), false, nullptr},
        {"a gap longer than a log can hold", longGap, true, "the readings end at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        const QByteArray before = ReadAll(c.path);
        ASSERT_FALSE(before.isEmpty());
        CSessionDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(c.path), c.opens);
        EXPECT_EQ(ReadAll(c.path), before);
        ASSERT_EQ(prompt.calls().size(), 1u);
        const QString text = prompt.calls()[0].text;
        EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
        if (!c.opens) {
            EXPECT_TRUE(doc.GetFilePath().isEmpty());
            continue;
        }
        EXPECT_TRUE(text.contains(QLatin1String(c.message))) << text.toStdString();
        EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("information"));
        // Its readings up to the gap: two.
        EXPECT_EQ(doc.GetGasTimeline(0)->ReadingCount(), 2);
        EXPECT_FALSE(doc.GetGasTimeline(0)->IsReading(7));
    }
}

// Each file's session container as the session reader reads it: refused and nothing changed, or read,
// written, read and written again into the same bytes, every stored part name whole characters and the
// start of the name read.
TEST(DamagedJoinedFiles, SessionReadAndWrittenAsRead)
{
    struct Case
    {
        const char* name;
        bool read;
    } cases[] = {
        {"joined-places47.qrg", false}, {"roundtrip-joined-1.qrg", true}, {"roundtrip-joined-2.qrg", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray container = SessionContainer(ReadAll(Kept(c.name)));
        ASSERT_FALSE(container.isEmpty());
        Session session(0, QString(), 0);
        EXPECT_EQ(session.ReadContainer(container, 2), c.read);
        if (!c.read) {
            EXPECT_EQ(session.GetGasCount(), 0);
            continue;
        }
        QByteArray once;
        ASSERT_TRUE(session.WriteContainer(once));
        Session again(0, QString(), 0);
        ASSERT_TRUE(again.ReadContainer(once, 2));
        QByteArray twice;
        ASSERT_TRUE(again.WriteContainer(twice));
        EXPECT_EQ(twice, once);
        const std::vector<QByteArray> written = StoredNames(once);
        ASSERT_EQ(int(written.size()), session.GetJoinedPartDeviceCodes().size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            const QString name = session.GetJoinedPartDeviceCodes().at(qsizetype(i));
            EXPECT_EQ(QString::fromUtf8(written[i]).toUtf8(), written[i]) << i << ": a character cut";
            const QString stored = QString::fromUtf8(written[i]);
            EXPECT_EQ(name.left(stored.size()), stored) << i;
            EXPECT_GE(written[i].size(), std::min<qsizetype>(name.toUtf8().size(), 100) - 3) << i;
        }
    }
}
