#pragma once
// CLogViewer: dialog 481 "Log File Viewer", a unit's text log (LOG.TXT fetched from the telemetry
// server into the temp folder) shown read-only and scrolled to its end.
//
// Controls: 1415 multi-line edit with both scroll bars, 2 "Close".
// A file that cannot be read gives a clear message instead of an empty viewer.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QPlainTextEdit;

class CLogViewer : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 481;
    static constexpr int kTextEdit = 1415;
    static constexpr int kClose = 2;

    CLogViewer(QWidget* parent, const QString& filePath);

    // Reads the file into the edit and scrolls to its last line. False (with a message) when the file
    // cannot be read; the viewer then shows nothing.
    bool OnInitDialog();
    // Opening, then the modal loop when the file was read; QDialog::Rejected otherwise.
    int DoModal();

    // The viewer's text of a file: one character per byte (codes 0 to 255), a zero byte as "?", every
    // line feed as carriage return + line feed (a carriage return already before it stays too).
    static QString ViewerText(const QByteArray& bytes);

    QString Text() const;

private:
    QString m_path;
    QPlainTextEdit* m_edit;
};
