#pragma once
// CMultiDelete: dialog 486 "Select Data Files to be Deleted". The telemetry browser gives it the
// list texts of a unit's data files; the user picks several; after IDOK the browser reads the chosen
// texts (in list order).
//
// Controls: 1997 list (sorted, multiple selection), 1 "DELETE", 2 "Cancel" (the default: Enter never
// deletes).

#include <QDialog>
#include <QStringList>

class QListWidget;

class CMultiDelete : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 486;
    static constexpr int kList = 1997;
    static constexpr int kDelete = 1;
    static constexpr int kCancel = 2;

    explicit CMultiDelete(QWidget* parent = nullptr);

    // Before DoModal: the names offered.
    void SetNames(const QStringList& names);
    // After "DELETE": how many were chosen and their texts in list order.
    int ChosenCount() const { return int(m_chosen.size()); }
    QStringList Chosen() const { return m_chosen; }

    void OnDelete();

private:
    QStringList m_names;
    QStringList m_chosen;
    QListWidget* m_list;
};
