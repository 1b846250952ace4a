#pragma once
// CStelDlg: the modal "Stel/Twa" chooser (218) of the graph view: which of the session's STEL gases
// the STEL/TWA view shows. The caller fills m_names (at most kMaxNames), runs DoModal and, on OK,
// reads m_position; Cancel keeps the view as it was.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class CStelDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 218;
    static constexpr int IDC_LIST = 1209;
    static constexpr int IDC_PROMPT = 1383;
    static constexpr int IDOK_BUTTON = 1;
    static constexpr int IDCANCEL_BUTTON = 2;
    static constexpr int kMaxNames = 20;

    explicit CStelDlg(QWidget* parent = nullptr);

    QStringList m_names; // the STEL gases' names, in session order
    int m_position = 0;  // the chosen entry

    int DoModal();
    void OnInitDialog();
    void OnSelChange();

private:
    QLabel* m_prompt = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
