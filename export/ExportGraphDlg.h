#pragma once
// CExportGraphDlg (dialog 211, "Export Graph"): what the graph window's Export command produces:
// a JPEG picture of the first chart (written to a file, or copied to the clipboard), a CSV file or a
// mining-layout CSV file; "Preferences" opens the export preferences.
// The caller sets `noMining` (averaged data, or gas 0 of family 1) before it runs. The Shift-JIS box
// (shown for Japanese only) is kept in `shiftJis` and read by no export.

#include <QDialog>

class QCheckBox;
class QRadioButton;

class CExportGraphDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 211,
        IDC_JPEG = 1149,
        IDC_CSV = 1150,
        IDC_CLIPBOARD = 1151,
        IDC_GROUP = 1250,
        IDC_MINING = 1420,
        IDC_SHIFT_JIS = 1563,
        IDC_PREFERENCES = 1842,
    };

    explicit CExportGraphDlg(bool noMining, QWidget* parent = nullptr);

    bool jpegChosen = false;
    bool csvChosen = false;
    bool miningChosen = false;
    bool copyToClipboard = false;
    bool shiftJis = false;
    bool noMining = false;

    void accept() override;
    void OnExportPrefs();

    // Pure rules of OnInitDialog.
    static bool MiningShown(bool noMining, int languageNumber);
    static bool ShiftJisShown(int languageNumber);

private:
    void OnRadio(int id);

    QRadioButton* m_jpeg = nullptr;
    QRadioButton* m_csv = nullptr;
    QRadioButton* m_mining = nullptr;
    QCheckBox* m_clipboard = nullptr;
    QCheckBox* m_shiftJis = nullptr;
};
