#pragma once
// The graph window's Export command ("Export.....", 32855): CExportGraphDlg, then a JPEG picture of
// the first chart (a file, or the clipboard) or a plain or mining-layout CSV file (CsvExport).
// Installed by the application as the graph window's export host; it also takes the window's
// e-mail (EmailSession), Print and "Print Graph" (GraphPrint; 32867, shared with the main frame's
// Connect, is the graph view's print button while a graph window is active), Tabulated
// (TabulatedView) and Info (SessionInfo over GraphInfoSource) commands. Save dialogs go through
// FileChooser, messages through Prompt::current().
//
// Pictures: the first chart drawn by the chart control's one renderer at the window's client size
// into a QImage, written as JPEG at quality 100 through QSaveFile or put on the clipboard.
// Thread rule: user-interface thread only.

#include <QImage>
#include <QString>

#include "graph/GraphExportHost.h"

class CGraphView;

class GraphExportCommands : public GraphExportHost
{
public:
    enum class Kind
    {
        Jpeg,
        Csv,
        MiningCsv
    };
    struct Choice
    {
        Kind kind = Kind::Csv;
        bool copyToClipboard = false;
    };

    bool OnCommand(CGraphView& view, int id) override;
    bool OnUpdateCommand(CGraphView& view, int id, bool& enabled) override;

    // The command: the dialog, then RunExport. Cancel ends it.
    static void OnExport(CGraphView& view);
    // What the command does after the dialog. True when something was written or copied.
    static bool RunExport(CGraphView& view, const Choice& choice);
    // The first chart's picture at the window's client size; null without a chart.
    static QImage ChartImage(CGraphView& view);
    // Writes `image` as a JPEG file (quality 100). False, with "Could not write to file!", when the
    // file cannot be written; an existing file then stays as it was.
    static bool WriteJpeg(const QImage& image, const QString& path);

    // Pure rules.
    // The session path cut before its last "." (empty when it has none).
    static QString PathBeforeExtension(const QString& path);
    // The plain CSV dialog's proposed name: the display name with every ":" replaced by "_".
    static QString CsvProposedName(const QString& displayName);
    // No mining layout for averaged data or a gas 0 of family 1.
    static bool NoMining(bool averaged, unsigned firstGasFamily);
    // The refusal of CSV output for overlaid gases of different instruments (untranslated).
    static QString MixedGasesMessage();
};
