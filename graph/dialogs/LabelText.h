#pragma once
// CLabelText: the modal "Label" dialog (209) that asks for the text of a new graph label, or edits
// or deletes an existing one. The caller sets m_text and m_editMode, calls DoModal and reads m_text
// and m_delete: "Delete Label" closes the dialog through OK with m_delete set.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CLabelText : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 209;
    static constexpr int IDC_TEXT = 1145;   // multi-line edit
    static constexpr int IDC_PROMPT = 1360; // static
    static constexpr int IDC_DELETE = 1001; // "Delete Label", shown only in edit mode
    static constexpr int IDOK_BUTTON = 1;
    static constexpr int IDCANCEL_BUTTON = 2;

    explicit CLabelText(QWidget* parent = nullptr);

    QString m_text;
    QString m_prompt;   // "Enter Label Text", or "Edit Label Text" in edit mode
    int m_editMode = 0; // 1: an existing label is edited
    int m_delete = 0;   // 1: "Delete Label" was chosen

    // OnInitDialog, then the dialog modally: QDialog::Accepted (OK, also after "Delete Label") or
    // QDialog::Rejected.
    int DoModal();
    void OnInitDialog();
    // Data exchange: controls -> members (`save` true) or members -> controls.
    void UpdateData(bool save);
    void OnDeleteLabel();

private:
    QLabel* m_promptLabel = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
