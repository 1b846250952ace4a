#pragma once
// The large session the storage benchmarks share, and a scratch folder for the files they write.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "data/model/Session.h"

namespace bench {

// 20 gases of 1,000,000 readings each: the container is 40,017,719 bytes.
inline SessionPtr LargeSession()
{
    SessionPtr s(new Session(1, QStringLiteral("Bench"), 0));
    s->SetFamily(7);
    s->SetTypeByte(140);
    for (int g = 0; g < 20; ++g) {
        GasPtr gas(new Gas(3, 0, 10, 1000, 0, 0, 0));
        ReadingsPtr words(new Readings(1000000));
        for (std::size_t i = 0; i < words->size(); ++i)
            (*words)[i] = std::uint16_t((i * 31 + std::size_t(g)) & 0x7FFF);
        gas->SetData(OleDateTime(2024, 1, 1, 0, 0, 0), OleDateTime(2024, 4, 26, 17, 46, 40), words, 1, 7);
        s->AddGas(gas, 1000);
    }
    return s;
}

// A file name in a folder removed at the end of the program (TRELVIX_BENCH_DIR chooses where it lies,
// so that the disk being measured can be chosen; the system's temporary folder otherwise).
inline QString ScratchPath(const QString& name)
{
    static QTemporaryDir dir(qEnvironmentVariableIsSet("TRELVIX_BENCH_DIR")
                                 ? qEnvironmentVariable("TRELVIX_BENCH_DIR") +
                                       QStringLiteral("/trelvix-bench-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/trelvix-bench-XXXXXX"));
    return dir.filePath(name);
}

} // namespace bench
