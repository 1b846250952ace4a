#pragma once
// CGraphSelectDlg: the modal "Current Graphs" list (247) behind the main frame's "More Windows": the
// titles of the open session windows; "Display" or a double click ends it with the chosen position.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class CGraphSelectDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 247;
    static constexpr int IDC_LIST = 1250;
    static constexpr int IDC_DISPLAY = 1251;
    static constexpr int IDCANCEL_BUTTON = 2;

    explicit CGraphSelectDlg(QWidget* parent = nullptr);

    QString m_titles;    // every title followed by a carriage return
    int m_position = -1; // the selected entry after "Display"; -1 with none

    int DoModal();
    void OnInitDialog();
    void OnDisplay();

private:
    static constexpr int kInitialWidth = 380;
    void fitTitles();

    QListWidget* m_list = nullptr;
    QPushButton* m_display = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The entries of a titles text: each text ended by a carriage return; what follows the last one is
// not an entry.
QStringList SplitWindowTitles(const QString& titles);

// What "More Windows" hands the main frame: -1 after Cancel (nothing happens), else the chosen
// position, the first window when nothing was selected.
int GraphSelectResult(int dialogResult, int position);

// The whole exchange for the main frame: shows the dialog over `parent` with `titles`.
int RunGraphSelect(QWidget* parent, const QString& titles);
