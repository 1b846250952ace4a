#pragma once
// The frame both graph settings dialogs share: an embedded property sheet in the upper area, then
// "Restore Default Settings" and "Set as default" (each a small button beside its label), "Use" and
// "Cancel". "Use" and the two default buttons run the dialog's own handlers; "Cancel", Escape and the
// close box end it with QDialog::Rejected. The dialog lives for one DoModal.
// Thread rule: user-interface thread only.

#include <QDialog>

class CPropertySheet;
class QLabel;
class QPushButton;

class GraphSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDC_USE = 1001;
    static constexpr int IDC_CANCEL = 2;
    static constexpr int IDC_SET_AS_DEFAULT = 1155;
    static constexpr int IDC_RESTORE_DEFAULTS = 1156;
    static constexpr int IDC_RESTORE_LABEL = 1362;
    static constexpr int IDC_SET_DEFAULT_LABEL = 1363;

    // OnInitDialog, then the dialog modally: QDialog::Accepted after "Use".
    int DoModal();
    // Caption (translated), button and label texts, the language font.
    virtual void OnInitDialog();

    virtual void OnUse() = 0;
    virtual void OnSetAsDefault() = 0;
    virtual void OnRestoreDefaults() = 0;

protected:
    GraphSettingsDialog(const QString& caption, QWidget* parent);
    // Puts `sheet` (made embedded here) in the upper area; the dialog owns it.
    void PlaceSheet(CPropertySheet* sheet);
    // At the first show the keyboard focus goes to the first field of the page in front.
    void showEvent(QShowEvent* event) override;

private:
    QString m_caption;
    QLabel* m_restoreLabel = nullptr;
    QLabel* m_setLabel = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_setDefault = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_cancel = nullptr;
    CPropertySheet* m_sheet = nullptr;
    bool m_shown = false;
};
