#pragma once
// Runs an assembled patch program over a small container for the patch-machine tests: the program as
// "PATCH" occurrence 0 and, when given, a "DATA" block.

#include <memory>
#include <optional>
#include <sstream>

#include <QByteArray>
#include <QString>

#include "data/core/FileMan.h"
#include "params/core/PatchMachine.h"
#include "params/core/PatchVM.h"
#include "tests/params/support/PatchAssembler.h"

struct PatchRun
{
    FileMan container{std::uint8_t(139)};
    std::ostringstream out;
    std::unique_ptr<PatchVM> vm;
    bool ok = false;

    PatchRun(int version, const QString& source, std::optional<QByteArray> data = QByteArray(16, '\0'),
             std::uint64_t budget = 100000)
    {
        container.AddBlock(QStringLiteral("PATCH"), PatchAsm::Assemble(version, source));
        if (data)
            container.AddBlock(QStringLiteral("DATA"), *data);
        vm = CreatePatchVM(container, QStringLiteral("PATCH"), 0, out, budget);
    }
    // Builds the machine for an explicit program block.
    PatchRun(const QByteArray& program, std::optional<QByteArray> data = QByteArray(16, '\0'),
             std::uint64_t budget = 100000)
    {
        container.AddBlock(QStringLiteral("PATCH"), program);
        if (data)
            container.AddBlock(QStringLiteral("DATA"), *data);
        vm = CreatePatchVM(container, QStringLiteral("PATCH"), 0, out, budget);
    }

    PatchRun& run()
    {
        ok = vm && vm->Run();
        return *this;
    }
    QString message() const { return vm ? vm->GetMessage() : QString(); }
    QByteArray data(const QString& name = QStringLiteral("DATA"), int occurrence = 0) const
    {
        const Block* b = container.FindBlock(name, occurrence);
        return b ? b->GetData() : QByteArray();
    }
    const PatchMachine& machine() const { return static_cast<const PatchMachine&>(*vm); }
};

inline QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}
