/*
 * Carries out the graph window's Save, Save As and close question against its CSessionDoc, asking
 * through Prompt and FileChooser. Every path that writes first copies the view's graph state into
 * the document with SaveGraphData. It then ends in saveTo, which writes the file and clears the
 * window's modified flag only when the write succeeds. A production session without a file gets a
 * path under the production folder, and a dump-file session must pass the conversion question
 * first.
 */
#include "graph/GraphFileCommands.h"

#include <QDir>
#include <QFileInfo>

#include "data/model/FileNameText.h"
#include "data/model/SessionHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/FileChooser.h"
#include "platform/Prompt.h"
#include "tables/DefaultFolders.h"
#include "tables/ProductionFolders.h"
#include "tables/Translation.h"

namespace {

// Translates an ASCII source text through the application's translation table.
QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

bool GraphFileCommands::offerConversion()
{
    // Yes returns true whether or not the Save As wrote anything; No goes on without converting;
    // Cancel or a closed prompt returns false and stops the caller.
    switch (Prompt::current().yesNoCancel(
        T("Would You Like To Convert and save to '*.qrg'(Trelvix Type) File"), T("Convert and Save"))) {
    case Prompt::Answer::Yes:
        OnFileSaveAs();
        return true;
    case Prompt::Answer::No:
        return true;
    default:
        return false;
    }
}

QString GraphFileCommands::ProductionTarget(const QString& linearisationFolder, std::uint64_t gasSerial)
{
    // The serial is cut to its low 32 bits and printed as signed: 0xFFFFFFFF gives
    // "Incomplete_-1.mlg", and 2^32 + 5 gives "Incomplete_5.mlg".
    return ProductionFolders::AsFolder(linearisationFolder) +
           QStringLiteral("Incomplete/Incomplete_%1.mlg").arg(std::int32_t(std::uint32_t(gasSerial)));
}

QString GraphFileCommands::SaveName(const QString& displayName, const QString& extension)
{
    QString name = displayName;
    // Example: "Session: 3" with "qrg" becomes "Session_3.qrg" before FileNameFromDisplayName sees
    // it.
    name.replace(QStringLiteral(": "), QStringLiteral("_"));
    return FileNameFromDisplayName(name + QLatin1Char('.') + extension);
}

bool GraphFileCommands::saveTo(const QString& path)
{
    CSessionDoc* doc = m_view.GetDocument();
    if (!doc->OnSaveDocument(path))
        return false; // the document said why; its flags and the window's stay set
    // Reached only after a successful write, so a failed save leaves both flags set for the next
    // close question.
    m_view.SetModified(false);
    m_view.UpdateFrameTitle(); // a Save As names the window after its new file
    return true;
}

// A production session without a file goes to the production folder's "Incomplete" sub-folder.
bool GraphFileCommands::saveProduction()
{
    CSessionDoc* doc = m_view.GetDocument();
    QString path = doc->GetFilePath();
    // A production session that already has a file is rewritten in place.
    if (path.isEmpty()) {
        const QString folder = ProductionFolders::Folder(ProductionFolders::Kind::Linearisation, &m_view);
        if (folder.isEmpty()) {
            Prompt::current().warning(T("No production folder is set: the session was not saved."),
                                      T("Save Changes"));
            return false;
        }
        // The folder must exist before the write; mkpath also succeeds when it is already there.
        path = ProductionTarget(folder, doc->GetGasSerialNumber(0));
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            Prompt::current().warning(T("Could not write to file!") + QStringLiteral("\n") + path,
                                      T("Save Changes"));
            return false;
        }
    }
    return saveTo(path);
}

bool GraphFileCommands::OnFileSave()
{
    CSessionDoc* doc = m_view.GetDocument();
    // A session changed after extraction always goes through the dialog, which offers the .mlg
    // kind.
    if (doc->IsSessionModified())
        return OnFileSaveAs();
    // The view's labels, zoom and options go into the document before any of the branches below
    // write it.
    m_view.SaveGraphData();
    if (doc->IsLinearisationLog())
        return saveProduction();
    if (doc->IsRawLogFile() && !offerConversion())
        return false;
    QString path = doc->GetFilePath();
    if (path.isEmpty()) {
        const bool modified = doc->IsSessionModified();
        const QString folder = modified ? DefaultFolders::MlgFolder() : DefaultFolders::SessionFolder();
        QDir().mkpath(folder);
        path = folder + SaveName(doc->GetDisplayName(), modified ? T("mlg") : T("qrg"));
    }
    return saveTo(path);
}

bool GraphFileCommands::OnFileSaveAs()
{
    CSessionDoc* doc = m_view.GetDocument();
    m_view.SaveGraphData();
    const bool modified = doc->IsSessionModified();
    FileChooser::SaveRequest request;
    request.defaultExtension = modified ? T("mlg") : T("qrg");
    // The whole text is translated first and then cut at the first '|': "mlg Files
    // (*.mlg)|*.mlg||" leaves "mlg Files (*.mlg)".
    request.filter = (modified ? T("mlg Files (*.mlg)|*.mlg||") : T("qrg Files (*.qrg)|*.qrg||"))
                         .section(QLatin1Char('|'), 0, 0);
    request.initialFolder = modified ? DefaultFolders::MlgFolder() : DefaultFolders::SessionFolder();
    request.fileName = SaveName(doc->GetDisplayName(), request.defaultExtension);
    request.parent = &m_view;
    QString path;
    if (!FileChooser::current().SaveFileName(request, path))
        return false;
    return saveTo(path);
}

bool GraphFileCommands::SaveModified()
{
    CSessionDoc* doc = m_view.GetDocument();
    const bool production = doc->IsLinearisationLog();
    // A production session goes on even when unchanged, so the run is filed on every close.
    if (!production && !m_view.IsModified() && !doc->IsModified())
        return true;
    // The session's current linearisation parameters go into the view state, so that SaveGraphData
    // stores them with the graph data.
    if (const SessionPtr session = doc->GetSession())
        m_view.State().linear = session->GetLinearParams();
    m_view.SaveGraphData();
    if (production)
        return saveProduction();
    if (doc->IsRawLogFile() && !offerConversion())
        return false;
    const QString text =
        T("Would You Like To Save Changes To") + QStringLiteral(" %1?").arg(doc->GetDisplayName());
    switch (Prompt::current().yesNoCancel(text, T("Save Changes"))) {
    case Prompt::Answer::Yes:
        // A failed or abandoned save keeps the window open, so nothing is lost.
        return doc->IsSessionModified() ? OnFileSaveAs() : OnFileSave();
    case Prompt::Answer::No:
        return true;
    default:
        return false;
    }
}

void GraphFileCommands::OnFileClose()
{
    // Without an installed session host the command does nothing.
    if (SessionHost* host = SessionHost::current())
        host->CloseFrame(&m_view);
}
