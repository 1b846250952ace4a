/*
 * Handles the graph window's export-family commands. Export, e-mail, print, tabulated view and
 * session information each go to their own module; OnUpdateCommand enables all six. Export runs
 * CExportGraphDlg and then RunExport, which either copies the chart image to the clipboard or asks
 * for a path and writes a JPEG or CSV file. ChartImage and WriteJpeg are shared with the e-mail
 * attachments, and MixedGasesMessage gives both commands the same refusal text.
 */
#include "export/GraphExportCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QScrollBar>

#include "chart/Chart.h"
#include "controls/WriteFailure.h"
#include "data/model/FileNameText.h"
#include "docview/CommandIds.h"
#include "export/CsvExport.h"
#include "export/EmailSession.h"
#include "export/ExportGraphDlg.h"
#include "export/GraphCsvInput.h"
#include "export/GraphInfoSource.h"
#include "export/GraphPrint.h"
#include "export/SessionInfoText.h"
#include "export/TabulatedView.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/FileChooser.h"
#include "platform/Prompt.h"
#include "tables/DefaultFolders.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

const char* const kMixedGases =
    "Data from different Quorels cannot be exported from overlay graphs. The Join Sessions function in the "
    "Session Selector dialog box can be used as an alternative.";

// The save dialog's folder and name for a proposed path: its folder only when it names one (a
// session read from a file in the working folder has a bare name), else the request's own folder.
void SplitProposal(const QString& path, FileChooser::SaveRequest& request)
{
    // An empty proposal leaves the request's folder and name as the caller set them.
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // For "C:/data/run7" the folder becomes "C:/data" and the name "run7"; for a bare "run7" only
    // the name is set.
    if (info.isAbsolute())
        request.initialFolder = info.path();
    request.fileName = info.fileName();
}

// The request is taken by value, so setting parent does not change the caller's copy.
bool AskPath(CGraphView& view, FileChooser::SaveRequest request, QString& path)
{
    request.parent = &view;
    return FileChooser::current().SaveFileName(request, path);
}

} // namespace

QString GraphExportCommands::MixedGasesMessage()
{
    return QString::fromLatin1(kMixedGases);
}

// "C:/data/run7.qss" gives "C:/data/run7"; a path with no dot gives an empty string, so no
// proposal is made.
QString GraphExportCommands::PathBeforeExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.left(dot);
}

// Colons are replaced before FileNameFromDisplayName runs, so "Run 12:30" reaches it as "Run
// 12_30".
QString GraphExportCommands::CsvProposedName(const QString& displayName)
{
    QString name = displayName;
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return FileNameFromDisplayName(name);
}

// Averaged data, or a first gas of family 1, hides the mining choice.
bool GraphExportCommands::NoMining(bool averaged, unsigned firstGasFamily)
{
    return averaged || firstGasFamily == 1;
}

// Returns true when the id is one of the six commands handled here; false lets the caller pass the
// id on.
bool GraphExportCommands::OnCommand(CGraphView& view, int id)
{
    switch (id) {
    case cmd::ID_EXPORT:
        OnExport(view);
        return true;
    case cmd::ID_EMAIL_SESSION:
        EmailSession::OnEmailSession(view);
        return true;
    case cmd::ID_FILE_PRINT:
        GraphPrint::PrintGraphs(view, true);
        return true;
    case cmd::ID_PRINT_GRAPH:
        GraphPrint::PrintGraphs(view, false);
        return true;
    case cmd::ID_VIEW_TABULATED:
        TabulatedView::OnTabulatedView(view);
        return true;
    case cmd::ID_SESSION_INFO: {
        GraphInfoSource source(view);
        SessionInfo::OnSessionInfo(source, &view);
        return true;
    }
    default:
        return false;
    }
}

// The view is not consulted: all six commands are always enabled.
bool GraphExportCommands::OnUpdateCommand(CGraphView&, int id, bool& enabled)
{
    switch (id) {
    case cmd::ID_EXPORT:
    case cmd::ID_EMAIL_SESSION:
    case cmd::ID_FILE_PRINT:
    case cmd::ID_PRINT_GRAPH: // the graph toolbar's print button, whatever the unit's state
    case cmd::ID_VIEW_TABULATED:
    case cmd::ID_SESSION_INFO:
        enabled = true;
        return true;
    default:
        return false;
    }
}

// If several flags were set, JPEG wins over mining, and mining wins over plain CSV.
void GraphExportCommands::OnExport(CGraphView& view)
{
    CSessionDoc* doc = view.GetDocument();
    CExportGraphDlg dialog(NoMining(doc->IsAveragedData(), doc->GetGasFamily(0)), &view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Choice choice;
    choice.kind = dialog.jpegChosen ? Kind::Jpeg : dialog.miningChosen ? Kind::MiningCsv : Kind::Csv;
    choice.copyToClipboard = dialog.copyToClipboard;
    RunExport(view, choice);
}

// Chart 0 is resized to the viewport first, so the image matches the on-screen size; with no chart
// the result is a null image.
QImage GraphExportCommands::ChartImage(CGraphView& view)
{
    CChart* chart = view.Chart(0);
    if (!chart)
        return QImage();
    const QSize size = view.viewport()->size();
    chart->SetExportSize(size.width(), size.height());
    return chart->ClipboardImage();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any existing file as it was.
bool GraphExportCommands::WriteJpeg(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    bool ok = !image.isNull() && file.open(QIODevice::WriteOnly);
    QString why;
    if (!ok && !image.isNull())
        why = WriteFailureReason(file, path);
    if (ok) {
        QImageWriter writer(&file, "jpeg");
        // The highest quality setting of 100 is used for the JPEG.
        writer.setQuality(100);
        ok = writer.write(image) && file.commit();
        if (!ok)
            why = file.error() != QFileDevice::NoError || writer.error() == QImageWriter::DeviceError
                      ? WriteFailureReason(file, path)
                      : writer.errorString();
    }
    if (!ok) {
        file.cancelWriting();
        Prompt::current().warning(WriteFailureText(path, why), QStringLiteral("Trelvix"));
    }
    return ok;
}

// Returns true only when the image reached the clipboard or a file was fully written; a cancelled
// dialog returns false.
bool GraphExportCommands::RunExport(CGraphView& view, const Choice& choice)
{
    CSessionDoc* doc = view.GetDocument();
    if (choice.kind == Kind::Jpeg) {
        // A clipboard copy needs no file dialog and shows no message when the image is null.
        if (choice.copyToClipboard) {
            const QImage image = ChartImage(view);
            if (image.isNull())
                return false;
            QApplication::clipboard()->setImage(image);
            return true;
        }
        FileChooser::SaveRequest request;
        request.defaultExtension = T("jpg");
        // Only the text before the first bar is kept, for example "JPEG Files (*.jpg)".
        request.filter = T("JPEG Files (*.jpg)|*.jpg||").section(QLatin1Char('|'), 0, 0);
        // Beside the session's file; a session without one goes to the export folder.
        request.initialFolder = DefaultFolders::CsvFolder();
        // When the session has a file, its folder and base name replace the export-folder default.
        SplitProposal(PathBeforeExtension(doc->GetFilePath()), request);
        if (request.fileName.isEmpty())
            request.fileName = CsvProposedName(doc->GetDisplayName());
        QString path;
        if (!AskPath(view, request, path))
            return false;
        return WriteJpeg(ChartImage(view), path);
    }

    // Only the CSV kinds are refused for mixed gases; a JPEG of an overlay is still allowed.
    if (doc->HasMixedGases()) {
        Prompt::current().information(MixedGasesMessage(), QStringLiteral("Trelvix"));
        return false;
    }
    FileChooser::SaveRequest request;
    request.defaultExtension = T("csv");
    request.filter = T("CSV Files (*.csv)|*.csv||").section(QLatin1Char('|'), 0, 0);
    request.initialFolder = DefaultFolders::CsvFolder();
    // Only mining CSV proposes the session file's folder and name; a plain CSV proposes the
    // display name in the CSV folder.
    if (choice.kind == Kind::MiningCsv)
        SplitProposal(PathBeforeExtension(doc->GetFilePath()), request);
    if (request.fileName.isEmpty())
        request.fileName = CsvProposedName(doc->GetDisplayName());
    QString path;
    if (!AskPath(view, request, path))
        return false;
    const CsvExportResult result =
        CsvExport::WriteCsvFile(path, choice.kind == Kind::MiningCsv, CsvInputFromView(view));
    // The writer may report a new visible start and end, which are copied into the view's ranges
    // even when the file was not written.
    if (result.visibleStartSet)
        view.Ranges().visibleStart = result.visibleStart;
    if (result.visibleEndSet)
        view.Ranges().visibleEnd = result.visibleEnd;
    return result.written;
}
