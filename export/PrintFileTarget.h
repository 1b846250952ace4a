#pragma once
// A printout to a PDF file goes first to a temporary file beside its target (".<name>.<n>.part" in
// the same folder, so the final rename stays on one volume). The target is replaced only when the
// whole PDF is on the disk: a printout cut short (a full disk) or cancelled leaves an older file of
// that name as it was. A printer that prints to a printer is left alone.
//
// Lifetime: one print run. Construct before the painter begins on the printer, call Finish after the
// painter has ended. The destructor removes a temporary file that was not put in place.
// Thread rule: user-interface thread only.

#include <QByteArray>
#include <QString>

class QPrinter;

class PrintFileTarget
{
public:
    explicit PrintFileTarget(QPrinter& printer);
    ~PrintFileTarget();

    PrintFileTarget(const PrintFileTarget&) = delete;
    PrintFileTarget& operator=(const PrintFileTarget&) = delete;

    // The printer prints to a PDF file.
    bool ToFile() const { return !m_target.isEmpty(); }
    // The file the user chose.
    const QString& Target() const { return m_target; }

    // `complete`: every page was printed. Puts the printout in place of the target when it is complete
    // and the file holds a whole PDF; otherwise removes the temporary file, keeps the target as it was
    // and returns false with the reason in `why`. A printer without a file target: returns `complete`.
    bool Finish(bool complete, QString* why);
    // Removes the temporary file (a cancelled printout); the target is kept as it was.
    void Discard();

    // The message for a printout that could not be written: "Could not write to file!", the target's
    // path and the reason, one a line.
    QString FailureText(const QString& why) const;

private:
    QPrinter& m_printer;
    QString m_target; // the user's file; empty for a printer
    QString m_temp;   // the file the printer writes; empty once finished or discarded
};

// True when `tail` (the last bytes of a PDF file of `fileSize` bytes) ends with "%%EOF" and its
// "startxref" offset lies inside the file; `xrefStart` is then set to that offset.
bool PdfTailIsWhole(const QByteArray& tail, qint64 fileSize, qint64* xrefStart);
// True when the file at `path` holds a whole PDF: its tail is whole and the cross-reference table
// starts where the tail says ("xref"), so no write was lost part of the way.
bool PdfFileIsWhole(const QString& path);
