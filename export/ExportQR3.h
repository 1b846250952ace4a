#pragma once
// CExportQR3 (dialog 383, "Export to Quorel 3"): where the file browser's QR3 copies go, into a
// folder the user picks (choice 0) or into a temporary folder for an e-mail (choice 1, the default).
// The caller sets the folder before it runs and reads `choice` and `folder` after OK; the folder is
// returned as given or picked (callers join names with QDir). The dialog writes nothing itself.
// Browse opens the folder picker through FileChooser.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class CExportQR3 : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 383,
        IDC_TO_FILE = 1420,
        IDC_AND_EMAIL = 1421,
        IDC_BROWSE = 1598,
        IDC_DIR_LABEL = 1683,
        IDC_DIR = 1684,
    };

    explicit CExportQR3(QWidget* parent = nullptr);

    int choice = 1;
    QString folder;

    // Shows the fields; runs when the dialog is first shown, after the caller set them.
    void OnInitDialog();
    void OnBrowse();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableFolder(bool on);

    QRadioButton* m_toFile = nullptr;
    QRadioButton* m_andEmail = nullptr;
    QLabel* m_dirLabel = nullptr;
    QLabel* m_dir = nullptr;
    QPushButton* m_browse = nullptr;
    bool m_shown = false;
};
