// Writes the seed corpus of every fuzz target from the test fixture builders, and copies the inputs
// kept in the source tree's fuzz/corpus/<target>/ (earlier reports) beside them:
//   MakeSeeds <folder>   ->   <folder>/<target>/<seed>
#include <cstdio>

#include <array>
#include <limits>

#include <QDir>
#include <QFile>

#include "comms/link/LinkPacket.h"
#include "comms/modbus/ModbusFrames.h"
#include "comms/serial/XmodemBlock.h"
#include "data/logs/LogWorker5400SortRecord.h"
#include "data/logs/RawDownloadFile.h"
#include "data/model/SessionFile.h"
#include "graph/records/GraphState.h"
#include "platform/ArchiveStream.h"
#include "tests/data/core/ContainerImage.h"
#include "tests/data/import/DumpBuilder.h"
#include "tests/data/logs/Memory5300Builder.h"
#include "tests/data/logs/TypeAImageBuilder.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/model/SessionBuilder.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/params/support/PatchAssembler.h"

namespace {

// `first` in front of `bytes`: the byte with which some targets choose a variant of their reader.
QByteArray With(char first, const QByteArray& bytes)
{
    return QByteArray(1, first) + bytes;
}

bool Write(const QString& folder, const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder + QLatin1Char('/') + target);
    QFile file(folder + QLatin1Char('/') + target + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Container(const SessionPtr& s)
{
    QByteArray out;
    s->WriteContainer(out);
    return out;
}

// A session file (.qrg) holding the session.
QByteArray SessionFile(const SessionPtr& s)
{
    QByteArray out;
    SessionFileWriter(*s, std::uint8_t(s->GetTypeByte())).Write(out);
    return out;
}

// A log memory of two short sessions.
QByteArray FlashMemory(bool k7)
{
    FlashImageBuilder b;
    for (std::uint16_t tag = 1; tag <= 2; ++tag) {
        FlashImageBuilder::Stamp stamp;
        stamp.rows = 3;
        stamp.secondsToEnd = 30;
        stamp.flags = 0x08;
        b.BeginSession(tag).Stamp253(stamp);
        if (!k7)
            b.ChannelSetup({{500, 400, 30, 40, 200, 100, 0x8000}}).UserInfo("Gas tester");
        for (std::uint16_t r = 0; r < 3; ++r)
            b.Data({std::uint16_t(10 * tag + r), std::uint16_t(220 + r)});
        b.Event(10, 4, 0).Event(20, 1, 7);
        b.PeakLevels({{}}).Stamp254(stamp);
    }
    return b.Build();
}

// The download of a 5400 or K7 unit holding that memory.
QByteArray FlashDownload(bool k7)
{
    return k7 ? fixture::DownloadK7(FlashMemory(true)) : fixture::Download5400(FlashMemory(false));
}

// The session container the 5400 or K7 worker cuts from it.
QByteArray FlashSessions(bool k7)
{
    const QByteArray flash = FlashMemory(k7);
    const QByteArray download = k7 ? fixture::DownloadK7(flash) : fixture::Download5400(flash);
    const FileMan outer =
        LogWorker5400CutSessions(download, flash, k7 ? kK7ReadingsLimit : k5400ReadingsLimit, {});
    QByteArray out;
    outer.Serialize(out);
    return out;
}

// An image without the erased memory at its end that the entry point puts back (Type A pads with 0xFF,
// Type B-D with zeros), kept at the entry point's minimum: the fuzzer works on the bytes that matter.
QByteArray WithoutPadding(QByteArray image, char pad)
{
    constexpr qsizetype kMinimum = 4110; // the Type A and Type B-D entry points refuse less
    qsizetype end = image.size();
    while (end > kMinimum && image.at(end - 1) == pad)
        --end;
    image.truncate(end);
    return image;
}

// The serial loggers' images: a Type A and a Type B memory of two runs, and a 5300 memory of one run.
QByteArray TypeAImage()
{
    TypeAImageBuilder b;
    b.runs = {{{10, 11, 12, 0x3F01, 13}, {}}, {{20, 21}, {}}};
    return b.Build();
}

QByteArray TypeBImage()
{
    TypeBCDImageBuilder b;
    BcdRunSpec run;
    run.data = {215, 10, 216, 11, 217, 12};
    b.runs = {run, run};
    return b.Build();
}

QByteArray Image5300()
{
    Memory5300Builder b;
    Run5300Spec run;
    run.data = {5, 6, 7};
    run.sampleCount = 3;
    run.channels = {Channel5300{}};
    b.runs = {run};
    return b.Build();
}

QByteArray RawDump()
{
    DumpBuilder b;
    b.rows = {DumpRow{21.0f, 3.0f}, DumpRow{21.5f, 4.0f}};
    b.events = {DumpEvent{60, 1, 2}};
    return b.Build();
}

// The blocks of the fixture downloads, each under the first byte that chooses its kind in
// fuzz_parameter_blocks.
bool WriteParameterBlocks(const QString& folder)
{
    const struct
    {
        const char* name;
        char k7Kind, kind5400;
    } kinds[] = {{"CH_CAL", 0, 5},    {"CH_CONFIG", 1, 6}, {"HW_INFO", 2, 8}, {"OP_INFO", 3, 9},
                 {"USER", 4, 13},     {"ERROR", -1, 7},    {"LINK", -1, 10},  {"INST_INFO", -1, 11},
                 {"CH_USER", -1, 12}, {"COMMU", 14, -1}};
    bool ok = true;
    for (const bool k7 : {true, false}) {
        FileMan download;
        if (!download.Parse(k7 ? fixture::DownloadK7(QByteArray(256, char(0xFF)))
                               : fixture::Download5400(QByteArray(256, char(0xFF)))))
            return false;
        for (int i = 0; i < download.GetBlockCount(); ++i) {
            const Block* b = download.GetBlockAt(i);
            for (const auto& k : kinds) {
                const char kind = k7 ? k.k7Kind : k.kind5400;
                if (kind >= 0 && b->GetName() == QLatin1String(k.name))
                    ok &= Write(folder, "fuzz_parameter_blocks",
                                QStringLiteral("%1-%2-%3").arg(k7 ? "k7" : "5400").arg(k.name).arg(i),
                                With(kind, b->GetData()));
            }
        }
    }
    return ok;
}

// The start of the shipped tables (UTF-16 files), a few lines each.
QByteArray TableStart(const char* name, int bytes)
{
    QFile file(QStringLiteral(TRELVIX_SOURCE_DIR "/res/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Two-byte characters of `text` (low byte first), as the older files keep texts.
QByteArray Utf16(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// A legacy session record (see the browser's rules): name, start and end dates, error mask, counts and
// one gas record.
QByteArray LegacyRecord(const QString& name)
{
    QByteArray r = Utf16(name) + QByteArray(2, '\0');
    const char date[7] = {char(0xE8), char(0x07), 1, 2, 10, 20, 30}; // 2024-01-02 10:20:30
    r += QByteArray(date, 7) + QByteArray(date, 7);
    r += QByteArray::fromHex("01000000"); // error mask
    r += char(2);                         // events
    r += char(1);                         // alarms
    r += char(1);                         // gas records
    r += QByteArray::fromHex("0401020312 00");
    return r;
}

// Reply frames of the 5300's Modbus link for the transactions the client numbers from 1.
QByteArray ReadReply(std::uint16_t transaction, int count)
{
    QByteArray r = modbus::BuildReadRequest(transaction, 0, 0).left(7);
    r[4] = char((3 + 2 * count) >> 8);
    r[5] = char((3 + 2 * count) & 0xFF);
    r += char(modbus::kFnReadHolding);
    r += char(2 * count);
    for (int i = 0; i < count; ++i) {
        r += char(0);
        r += char(i);
    }
    return r;
}

QByteArray WriteReply(std::uint16_t transaction, int start, int count)
{
    return modbus::BuildReadRequest(transaction, start, count).left(7) + char(modbus::kFnWriteMultiple) +
           modbus::BuildReadRequest(transaction, start, count).mid(8, 4);
}

bool WriteLinkSeeds(const QString& folder)
{
    using namespace linkproto;
    const QByteArray clock = EncodeClock(OleDateTime(2024, 3, 4, 5, 6, 7));
    const QByteArray hello = EncodePacket(Request(0x4000, 0, 0, QByteArray("QR K7 12345678 1.05\0", 20)));
    const QByteArray clockReply = EncodePacket(Request(0x4007, 0, 0, clock));
    const QByteArray flashReply = EncodePacket(Request(0x4006, 1, 0, QByteArray(32, char(0x5A))));
    const QByteArray ping = EncodePacket(Request(0x5001, 0));
    bool ok = true;
    ok &= Write(folder, "fuzz_link_packet", "hello", With(0, hello + ping));
    ok &= Write(folder, "fuzz_link_packet", "clock", With(5, clockReply));
    ok &= Write(folder, "fuzz_link_packet", "flash", With(char(0x24), flashReply + flashReply));
    ok &= Write(folder, "fuzz_bluetooth_frame", "packets", hello + clockReply + ping);
    ok &= Write(folder, "fuzz_bluetooth_frame", "name", "QR K7 12345678 1.05");
    ok &=
        Write(folder, "fuzz_bluetooth_frame", "header-frame", QByteArray::fromHex("028a020202020202020202"));
    return ok;
}

// The linearisation target: a saved record behind two gas start times (first byte even), or typed
// values (first byte odd). The damaged records and the typed value that once reached integer
// arithmetic unchecked are kept among the seeds.
bool WriteLinearisationSeeds(const QString& folder)
{
    const auto raw = [](const auto& value) {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    const double start = 45000.5;
    const auto record = [&](double stepOneStart) {
        GraphState state;
        for (int s = 0; s < 5; ++s) {
            state.linear.appliedLevels[std::size_t(s)] = float(10 * (s + 1));
            state.linear.windowStarts[std::size_t(s)] = start + (100 + 100 * s) / 86400.0;
            state.linear.windowEnds[std::size_t(s)] = start + (120 + 100 * s) / 86400.0;
        }
        state.linear.calStep = 2;
        state.linear.windowStarts[1] = stepOneStart;
        return With(0, raw(start) + raw(start) + graphstate::WriteLinearParamsBlock(state));
    };
    const auto typed = [&](float calGas, std::array<float, 5> points, float overflow, std::uint8_t decimals) {
        QByteArray out = raw(calGas);
        for (float p : points)
            out += raw(p);
        out += raw(overflow) + QByteArray(1, char(decimals));
        for (std::uint16_t interval : {185, 180, 180, 180, 180})
            out += raw(interval);
        return With(1, out);
    };
    bool ok = true;
    ok &= Write(folder, "fuzz_linearisation", "record", record(start + 200 / 86400.0));
    ok &= Write(folder, "fuzz_linearisation", "record-nan-start",
                record(std::numeric_limits<double>::quiet_NaN()));
    ok &= Write(folder, "fuzz_linearisation", "record-68-years", record(start + 68 * 365.25));
    ok &= Write(folder, "fuzz_linearisation", "typed", typed(10.0f, {0, 2.5f, 5, 7.5f, 10}, 10.0f, 1));
    ok &= Write(folder, "fuzz_linearisation", "typed-beyond-int", typed(10.0f, {0, 2, 5, 10, 1e10f}, 10.0f, 1));
    return ok;
}

bool WriteGraphSeeds(const QString& folder)
{
    GraphState state;
    for (int i = 0; i < 3; ++i)
        state.traces.push_back(std::make_unique<GraphTrace>());
    state.traces[1]->name = QStringLiteral("CO");
    state.options.timeAxisMode = 2;
    bool ok = true;
    ok &= Write(folder, "fuzz_graph_state", "graph-data", With(0, graphstate::SaveGraphData(state)));
    ok &= Write(folder, "fuzz_graph_state", "options", With(1, graphstate::WriteOptionsBlock(state)));
    ok &= Write(folder, "fuzz_graph_state", "trace", With(2, graphstate::WriteTraceBlock(state, 1)));
    ok &= Write(folder, "fuzz_graph_state", "linear", With(3, graphstate::WriteLinearParamsBlock(state)));
    ok &= Write(folder, "fuzz_graph_state", "t90", With(4, graphstate::WriteT90Block(state)));
    // The older labels block: '&', '#', version 1, one label.
    ArchiveWriter labels;
    labels.u8('&');
    labels.u8('#');
    labels.u16(1);
    labels.u32(1);
    for (int v : {3, 1, 0})
        labels.u32(std::uint32_t(v));
    for (double v : {1.5, 2.5, 3.5, 4.5})
        labels.f64(v);
    const QByteArray text = Utf16(QStringLiteral("Peak"));
    labels.u32(std::uint32_t(text.size()));
    ok &= Write(folder, "fuzz_graph_state", "labels", With(5, labels.data() + text));
    return ok;
}

bool WriteFileSeeds(const QString& folder)
{
    bool ok = true;
    // Raw dumps as the selector and the browser meet them.
    const QByteArray typeA = TypeAImage();
    const QByteArray withTrailer = typeA + TypeANoteRecord(QStringLiteral("Note"), 1) +
                                   SessionDataTrailer(QStringLiteral("Site 1"), LegacyRecord("Run 1"));
    QByteArray m5300 = Image5300();
    m5300[0] = char(136);
    ok &= Write(folder, "fuzz_selector_files", "type-a", typeA);
    ok &= Write(folder, "fuzz_selector_files", "type-a-trailer", withTrailer);
    ok &= Write(folder, "fuzz_selector_files", "5300-trailer",
                m5300 + SessionDataTrailer(QStringLiteral("Plant"), {}));
    ok &= Write(folder, "fuzz_selector_files", "short-trailer",
                QByteArray(300, char(3)) + SessionDataTrailer(QStringLiteral("A"), {}));

    FileMan withInfo(std::uint8_t(139));
    QByteArray info;
    BuildSession()->WriteQuickInfo(info);
    withInfo.AddBlock(QStringLiteral("SessionQuickInfoBlock"), info);
    BuildSession(1, 0, 3)->WriteQuickInfo(info);
    withInfo.AddBlock(QStringLiteral("SessionQuickInfoBlock"), info);
    QByteArray container;
    withInfo.Serialize(container);
    ArchiveWriter legacy;
    const QByteArray record = LegacyRecord(QStringLiteral("Session 1"));
    legacy.u16(6002);
    legacy.u16(std::uint16_t(record.size()));
    ok &= Write(folder, "fuzz_browser_info", "container", With(0, container));
    ok &= Write(folder, "fuzz_browser_info", "raw-container", With(1, container));
    ok &= Write(folder, "fuzz_browser_info", "legacy-session", With(0, legacy.data() + record));
    ok &= Write(
        folder, "fuzz_browser_info", "legacy-log",
        With(1, QByteArray(300, char(3)) + SessionDataTrailer(QStringLiteral("Site"), record + record)));
    return ok;
}

bool WriteParameterFileSeeds(const QString& folder)
{
    bool ok = true;
    for (int type = 1; type <= 4; ++type)
        ok &= Write(folder, "fuzz_param_file", QStringLiteral("user-file-%1").arg(type),
                    With(char(8 | (type - 1)), ParamFixtures::RawImage(type).file()));
    ok &= Write(folder, "fuzz_param_file", "5400", With(5, ParamFixtures::Q5400Container(2)));
    ok &= Write(folder, "fuzz_param_file", "k7", With(6, ParamFixtures::CorvelleContainer(true)));
    ok &= Write(folder, "fuzz_param_file", "type-b-image", With(1, ParamFixtures::RawImage(2).image()));

    // Patch containers: programs of both versions over a data block.
    const auto patch = [](int version, const QString& program, const QByteArray& data) {
        FileMan c(std::uint8_t(139));
        c.AddBlock(QStringLiteral("PATCH"), PatchAsm::Assemble(version, program));
        c.AddBlock(QStringLiteral("DATA"), data);
        QByteArray out;
        c.Serialize(out);
        return out;
    };
    ok &= Write(folder, "fuzz_patch_program", "v2-mov",
                patch(2, QStringLiteral("MOV d[1], #AA BB; CMP d[0], #00; JE =4; MOV d[0], #01; HALT"),
                      QByteArray(8, '\0')));
    ok &= Write(
        folder, "fuzz_patch_program", "v3-crc",
        patch(3, QStringLiteral("CRCINIT; CRCUPDATE d[2]:9; CRCFINISH d[0]; PUSH #01 02; POP d[12]:2; HALT"),
              QByteArray("\0\0"
                         "123456789"
                         "\0\0\0\0",
                         15)));
    ok &= Write(folder, "fuzz_patch_program", "v3-blocks",
                patch(3,
                      QStringLiteral("SETSIZE =16; GETSIZE d[0]; MOV b[0], d[0]:4; ADC d[4], #01 00; "
                                     "PRINT \"size\\0\"; HALTMSG \"done\\0\""),
                      QByteArray(4, '\0')));
    ok &= Write(folder, "fuzz_patch_program", "v2-loop",
                patch(2, QStringLiteral("ADC d[0], #01; CMP d[0], #10; JNE =0; HALT"), QByteArray(2, '\0')));
    return ok;
}

bool WriteTextSeeds(const QString& folder)
{
    bool ok = true;
    ok &= Write(folder, "fuzz_serial_reply", "type-a-value", With(7, "#0?    123z\r"));
    ok &= Write(folder, "fuzz_serial_reply", "type-b-value", With(9, "#300?    045 z"));
    ok &= Write(folder, "fuzz_serial_reply", "clock-a", With(0, "h#010#020#030#004#005#017*z"));
    ok &= Write(folder, "fuzz_serial_reply", "clock-b", With(0, "#^ 010 #020 #030 #004 #005 #025*z"));
    ok &= Write(folder, "fuzz_relay_lines", "session",
                "200 Relay\r\n201 Ready\r\n100\r\n211 Device\r\n211 Name: QR K7 12345678\r\n"
                "211 Address: 10.1.2.3\r\n220 Value: -42\r\n230 String: Site\b\bte\r\n240 Open\r\n");
    ok &= Write(folder, "fuzz_modbus_reply", "read-write",
                With(3, ReadReply(1, 4) + WriteReply(2, 8, 4 % modbus::kMaxWriteCount) + ReadReply(3, 4)));
    ok &= Write(folder, "fuzz_modbus_reply", "exception", With(0, QByteArray::fromHex("000100000003008302")));
    ok &= Write(folder, "fuzz_ftp_listing", "mlsd",
                With(0, "type=cdir;modify=20240101000000; .\r\n"
                        "type=file;size=1234;modify=20240102101500; 20240102_QR12345678_01.qel\r\n"
                        "type=dir;modify=20240103111213; Logs\r\n"));
    ok &= Write(folder, "fuzz_ftp_listing", "unix",
                With(1, "total 12\r\n-rw-r--r-- 1 owner group 1234 Jan 02 10:15 a.qel\r\n"
                        "drwxr-xr-x 2 owner group 4096 Dec 31  2023 Logs\r\n"));
    ok &= Write(folder, "fuzz_ftp_listing", "dos",
                With(1, "01-02-24  10:15AM       <DIR>          Logs\r\n"
                        "01-03-24  09:01PM                 5678 b.qel\r\n"));
    ok &= Write(folder, "fuzz_production_files", "patch",
                "Patch file\r\n0,10,0,2,0,65535,1234\r\n 100, 5,0,1,0,255,7\r\n\r\n");
    ok &= Write(folder, "fuzz_production_files", "config", QByteArray(8224, char(7)));
    ok &= Write(folder, "fuzz_report_text", "two-tables",
                With(2, "Name\tValue\r\nCO\t\t35\r\n\r\n##Lower\tX\nlast\tline"));
    ok &= Write(folder, "fuzz_report_text", "tabs", With(1, "a\t\tb\rc\t"));
    return ok;
}

// The inputs kept in fuzz/corpus/<target>/, each copied under its own name.
bool WriteKeptSeeds(const QString& folder)
{
    const QDir kept(QStringLiteral(TRELVIX_SOURCE_DIR "/fuzz/corpus"));
    bool ok = true;
    for (const QString& target : kept.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(kept.filePath(target));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            ok &= file.open(QIODevice::ReadOnly) && Write(folder, target, name, file.readAll());
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    ok &= Write(folder, "fuzz_container", "empty", ContainerImage().bytes());
    ok &=
        Write(folder, "fuzz_container", "blocks",
              ContainerImage().block("FLASH", "abc").block("CH_CONFIG", "x").block("CH_CONFIG", "").bytes());
    ok &= Write(folder, "fuzz_container", "session", Container(BuildSession(1, 1, 4)));
    ok &= Write(folder, "fuzz_session_container", "two-gases", With(2, Container(BuildSession())));
    ok &= Write(folder, "fuzz_session_container", "no-gas", With(2, Container(BuildSession(0, 0, 0))));
    ok &= Write(folder, "fuzz_session_container", "odd-readings", With(2, Container(BuildSession(3, 2, 7))));
    ArchiveWriter archive; // the start of a version-16 archive; the fuzzer grows the rest
    archive.u16(16);
    archive.u16(6002);
    archive.u16(0);
    ok &= Write(folder, "fuzz_session_archive", "version-16", archive.data());
    ok &= Write(folder, "fuzz_flash_session", "5400", With(0, FlashSessions(false)));
    ok &= Write(folder, "fuzz_flash_session", "k7", With(1, FlashSessions(true)));
    ok &= Write(folder, "fuzz_serial_log", "type-a", With(0, WithoutPadding(TypeAImage(), char(0xFF))));
    ok &= Write(folder, "fuzz_serial_log", "type-b", With(1, WithoutPadding(TypeBImage(), '\0')));
    ok &= Write(folder, "fuzz_serial_log", "5300", With(2, Image5300()));
    ok &= Write(folder, "fuzz_log_file_import", "dump", With(0, RawDump()));
    ok &= Write(folder, "fuzz_log_file_import", "csv", With(1, "CO,O2\n0,1\n1,1\n10,209\n12,208\n"));
    ok &= WriteParameterBlocks(folder);
    ok &= Write(folder, "fuzz_name_tables", "strings", With(0, TableStart("strings.txt", 4096)));
    ok &= Write(folder, "fuzz_name_tables", "translation", With(1, TableStart("translation.txt", 4096)));
    ArchiveWriter texts(CodePage::kAnsi);
    texts.string(QStringLiteral("Gas tester"), false);
    texts.string(QStringLiteral("Unicode \u00e9"), true);
    texts.count(70000);
    texts.zeroTerminatedText(QStringLiteral("note"));
    texts.countedText(QStringLiteral("counted"));
    texts.dateFields(OleDateTime(2024, 1, 2, 3, 4, 5));
    texts.date(OleDateTime(2024, 1, 2, 3, 4, 5));
    ok &= Write(folder, "fuzz_archive_stream", "texts",
                QByteArray::fromHex("8a2c6a1a0c00000000") + texts.data());
    ok &= Write(folder, "fuzz_code_page", "ansi", With(char(16 * 8 + 0), "Gas tester \xe9"));
    ok &= Write(folder, "fuzz_code_page", "shift-jis", With(char(10 * 8 + 1), "\x83\x65\x83\x58\x83\x67"));
    ok &= Write(folder, "fuzz_code_page", "utf-8", With(char(31 * 8 + 4), "caf\xc3\xa9 \xf0\x9f\x98\x80"));
    ok &= Write(folder, "fuzz_xmodem", "block", With(7, quorel::MakeXmodemBlock(7, QByteArray(128, 'a'))));
    ok &= Write(folder, "fuzz_xmodem", "eot-block",
                With(8, QByteArray(1, char(0x04)) + quorel::MakeXmodemBlock(8, QByteArray(128, 'b'))));
    ok &= Write(folder, "fuzz_flash_log", "5400", With(0, FlashDownload(false)));
    ok &= Write(folder, "fuzz_flash_log", "k7", With(1, FlashDownload(true)));
    ok &= WriteLinkSeeds(folder);
    ok &= WriteGraphSeeds(folder);
    ok &= WriteLinearisationSeeds(folder);
    ok &= WriteFileSeeds(folder);
    ok &= WriteParameterFileSeeds(folder);
    ok &= WriteTextSeeds(folder);
    // An earlier join (gaps as the marker and four count words) of a logger: read, and joined again.
    const SessionPtr earlier = BuildSession(1, 2, 12);
    earlier->SetTypeByte(128);
    earlier->GetGas(0)->SetReadings(Readings{50, 51, 0x8000, 16, 1, 0, 0, 52, 53, 0x8000, 3, 0, 0, 0, 54});
    ok &= Write(folder, "fuzz_session_file", "earlier-join", SessionFile(earlier));
    ok &= WriteKeptSeeds(folder);
    return ok ? 0 : 1;
}
