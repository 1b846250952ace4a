#pragma once
// CStoreSessionDlg: the modal "Store Session" dialog (282) in which the user says, once per log,
// where the session files (".qrg") extracted from a download go: beside the raw download file, in
// the default folder, or in a folder typed or picked (CDirDialog through FileChooser).
//
// The caller sets m_folder and m_defaultFolder, calls DoModal and reads m_choice and m_folder
// afterwards, whatever closed the dialog: there is no Cancel button, and Escape closes it as Cancel
// with the choice that is visible.

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

class CStoreSessionDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 282;
    static constexpr int IDC_SAME_FOLDER = 1420; // starts the radio group
    static constexpr int IDC_DEFAULT_FOLDER = 1421;
    static constexpr int IDC_OTHER_FOLDER = 1597;
    static constexpr int IDC_FOLDER = 1415;
    static constexpr int IDC_BROWSE = 1598;
    static constexpr int IDOK_BUTTON = 1;

    explicit CStoreSessionDlg(QWidget* parent = nullptr);

    QString m_folder;        // edit 1415
    int m_choice = 0;        // radio group 1420, 1421, 1597: 0, 1 or 2
    QString m_defaultFolder; // shown beside "Use default location"

    // Shows the dialog modally (OnInitDialog first); the result of exec.
    int DoModal();
    // The dialog's texts and controls from the members; called by DoModal.
    void OnInitDialog();
    // Data exchange: controls -> members (`save` true) or members -> controls.
    void UpdateData(bool save);
    // Browse...: the folder picker at m_folder; a confirmed folder fills the field and selects the
    // third choice.
    void OnBrowse();
    // The folder field gained the focus: the third choice is selected.
    void OnFolderEditFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    QButtonGroup* m_group = nullptr;
    QRadioButton* m_defaultRadio = nullptr;
    QLineEdit* m_edit = nullptr;
    bool m_initialised = false;
};
