#pragma once
// The modeless progress dialog of a print job (dialog 250): a progress bar (1009), the percentage
// (1037), the job line (1038), the page line (1039) and Cancel (2). Creating one clears the
// process-wide user-abort flag; Cancel sets it and closes the dialog. The job reads the flag between
// pages. Only one job runs at a time. Thread rule: user-interface thread only.

#include <QDialog>

class QLabel;
class QProgressBar;

class CPrintStatus : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 250;
    static constexpr int kProgressId = 1009;
    static constexpr int kPercentId = 1037;
    static constexpr int kJobTextId = 1038;
    static constexpr int kPageTextId = 1039;
    static constexpr int kCancelId = 2;

    explicit CPrintStatus(QWidget* parent = nullptr);

    QProgressBar* Progress() const { return m_progress; }
    QLabel* Percent() const { return m_percent; }
    QLabel* JobText() const { return m_jobText; }
    QLabel* PageText() const { return m_pageText; }

    // The process-wide user-abort flag.
    static bool UserAbort();
    static void SetUserAbort(bool on);

    void reject() override;

private:
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_jobText = nullptr;
    QLabel* m_pageText = nullptr;
};
