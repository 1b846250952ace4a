// The session browser's readers of a file's information, bounded by the file's length: the quick-info
// blocks of a container, the legacy session record of an older session file, the legacy trailer of an
// older raw log; then what the list shows of each (dates, gas rows, session records), and the unit
// image a raw log gives.
#include "data/core/FileMan.h"
#include "fuzz/FuzzSupport.h"
#include "sessions/rules/BrowserRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte: bit 0 the ".qel" kind, bit 1 service feature 1 for the gas rows.
    if (size < 1)
        return 0;
    const bool rawLog = data[0] & 1;
    const bool feature1 = data[0] & 2;
    const QByteArray file = fuzz::Bytes(data + 1, size - 1);
    const BrowserRules::BytesSource source(file);

    const BrowserRules::FileInfo info = BrowserRules::ReadFileInfo(source, rawLog);
    switch (info.kind) {
    case BrowserRules::Kind::Container: {
        (void)BrowserRules::FirstQuickInfoDates(info.info);
        FileMan blocks;
        FUZZ_CHECK(blocks.Parse(info.info)); // the browser writes this container itself
        for (int i = 0; i < blocks.GetBlockCount(); ++i) {
            const QByteArray block = blocks.GetBlockAt(i)->GetData();
            (void)BrowserRules::QuickInfoGasRows(block, feature1);
            (void)BrowserRules::QuickInfoSessionName(block);
        }
        break;
    }
    case BrowserRules::Kind::LegacySession:
        if (const auto record = BrowserRules::ReadLegacyRecord(info.info, 0)) {
            FUZZ_CHECK(record->p <= info.info.size());
            (void)record->TotalEvents();
            (void)record->ErrorCount();
        }
        break;
    case BrowserRules::Kind::LegacyLog:
        for (const BrowserRules::LegacyRecord& record : BrowserRules::LegacyLogRecords(info.info)) {
            FUZZ_CHECK(record.offset >= 0 && record.p <= info.info.size());
            FUZZ_CHECK(record.gasesComplete || record.gases.size() <= std::size_t(record.gasCount));
            for (const BrowserRules::LegacyGas& gas : record.gases)
                (void)BrowserRules::LegacyGasText(gas.sensorCode, gas.dataType, feature1);
        }
        break;
    case BrowserRules::Kind::NoInfo:
        break;
    }
    if (rawLog) {
        const qsizetype limit = 1 + (data[0] >> 2) * 64;
        FUZZ_CHECK(BrowserRules::UnitImage(file, limit).size() <= limit);
    }
    return 0;
}
