#include "export/PrintFileTarget.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "controls/WriteFailure.h"
#include "platform/ShortWrite.h"

namespace {

constexpr qint64 kTailSize = 1024; // "startxref", the offset and "%%EOF" fit in far less

// Creates an empty file of a name not yet taken beside `target`, with the target's permissions when
// it exists (else the usual ones for a new file). Empty when none could be created.
QString CreateTemporaryBeside(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    for (int n = 0; n < 100; ++n) {
        const QString path = folder.filePath(QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(n));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            if (info.exists())
                QFile::setPermissions(path, QFile::permissions(target));
            return path;
        }
        if (!QFile::exists(path))
            break; // not a name clash: the folder refuses new files
    }
    return {};
}

} // namespace

bool PdfTailIsWhole(const QByteArray& tail, qint64 fileSize, qint64* xrefStart)
{
    const QByteArray trimmed = tail.trimmed();
    if (!trimmed.endsWith("%%EOF"))
        return false;
    const qsizetype at = trimmed.lastIndexOf("startxref");
    if (at < 0)
        return false;
    const QByteArray number = trimmed.mid(at + 9, trimmed.size() - 5 - (at + 9)).trimmed();
    bool ok = false;
    const qint64 offset = number.toLongLong(&ok);
    if (!ok || offset < 0 || offset >= fileSize)
        return false;
    if (xrefStart)
        *xrefStart = offset;
    return true;
}

bool PdfFileIsWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (!file.seek(std::max<qint64>(0, size - kTailSize)))
        return false;
    qint64 xref = 0;
    if (!PdfTailIsWhole(file.read(kTailSize), size, &xref) || !file.seek(xref))
        return false;
    return file.read(4) == "xref";
}

PrintFileTarget::PrintFileTarget(QPrinter& printer) : m_printer(printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    m_target = printer.outputFileName();
    m_temp = CreateTemporaryBeside(m_target);
    // A folder that takes no new file takes no printout either; the printer then tries the target
    // itself, as it always did, and Finish still checks what was written.
    if (!m_temp.isEmpty())
        printer.setOutputFileName(m_temp);
}

PrintFileTarget::~PrintFileTarget()
{
    Discard();
}

void PrintFileTarget::Discard()
{
    if (m_temp.isEmpty())
        return;
    QFile::remove(m_temp);
    m_temp.clear();
    m_printer.setOutputFileName(m_target);
}

bool PrintFileTarget::Finish(bool complete, QString* why)
{
    if (!ToFile())
        return complete;
    const QString written = m_temp.isEmpty() ? m_target : m_temp;
    QString reason;
    if (!complete || !PdfFileIsWhole(written)) {
        reason = ShortWriteReason(written, 0);
    } else if (!m_temp.isEmpty()) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(m_temp.toStdWString()),
                                std::filesystem::path(m_target.toStdWString()), error);
        if (!error) {
            m_temp.clear();
            m_printer.setOutputFileName(m_target);
            return true;
        }
        reason = KnownWriteReason(QString::fromLocal8Bit(error.message()), m_target, 0);
    } else {
        return true;
    }
    Discard();
    if (why)
        *why = reason;
    return false;
}

QString PrintFileTarget::FailureText(const QString& why) const
{
    return WriteFailureText(m_target, why);
}
