#pragma once
// CLELSelectionCombo: a sorted LEL gas list of the LEL selection page. As a drop-down list it picks a
// gas; made editable (a user-defined gas) its edit is a CLELEditCtrl, which it owns.
// Thread rule: user-interface thread only.

#include <QComboBox>

class CLELEditCtrl;

class CLELSelectionCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CLELSelectionCombo(QWidget* parent = nullptr);

    // Editable with a CLELEditCtrl, or a plain drop-down list.
    void SetEditable(bool editable);
    CLELEditCtrl* EditCtrl() const { return m_edit; }

private:
    CLELEditCtrl* m_edit = nullptr;
};
