#pragma once
// CCfgBackupSelectionDlg: dialog 491 "Select the Configuration File Backup Copy". Lists the model's
// dated backup copies (newest first) and restores the chosen one through the model: kIdOk means a copy
// was restored into the model's container and the model's current name is the restored file's name;
// kIdCancel means nothing was restored. A copy that fails to restore leaves the list with "The backup
// files is not usable, try another one"; when none remain the dialog closes with kIdCancel and
// "Unable to use any backup file to recover the instrument configuration" follows.
//
// Controls: list 2022, label 2021 (the current name or the selected copy), labels 2023 and 2024,
// buttons 1 "OK" (enabled while a copy is selected) and 2 "Cancel".

#include <memory>

#include <QDialog>

#include "params/backup/AbstractBackupSelectionModel.h"

class QLabel;
class QListWidget;

class CCfgBackupSelectionDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 491;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kList = 2022;
    static constexpr int kName = 2021;

    using Model = kestrane::trelvix::config::backup::CAbstractBackupSelectionModel;

    CCfgBackupSelectionDlg(std::shared_ptr<Model> model, QWidget* parent = nullptr);

    // OnInitDialog, then the modal loop.
    int DoModal();
    bool OnInitDialog();
    void OnSelChange();
    void OnOK();
    QString NameText() const;

private:
    std::shared_ptr<Model> m_model;
    QListWidget* m_list;
    QLabel* m_name;
};
