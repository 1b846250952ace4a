#pragma once
// CEmailDlg (dialog 269, "Email Session"): the form of the e-mailed session, one radio group:
// 0 CSV, 1 mining CSV (hidden for languages 1, 4 and 5), 2 JPEG of the first chart, 3 the session
// file, 4 the original download (.qel), 5 the session file as .mlg. `choice` is read after OK.

#include <array>

#include <QDialog>

class QRadioButton;

class CEmailDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 269,
        IDC_GROUP = 1250,
    };
    // The radio buttons' control ids by choice.
    static constexpr std::array<int, 6> kChoiceIds = {1420, 1421, 1584, 1585, 1836, 1837};

    explicit CEmailDlg(QWidget* parent = nullptr);

    int choice = 0;

    void accept() override;
    // The mining choice shows except for languages 1, 4 and 5.
    static bool MiningShown(int languageNumber);

private:
    std::array<QRadioButton*, 6> m_choices{};
};
