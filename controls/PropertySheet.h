#pragma once
// CPropertySheet: a modal dialog of pages on a tab widget, with OK (1), Cancel (2) and Help (9).
//
// Leaving a page asks it first (CPropertyPage::OnKillActive); a page that refuses stays in front. OK
// asks the page in front, then lets every page that has been shown store its settings, in tab order,
// and ends the dialog accepted. Cancel ends it rejected and stores nothing. A page may end the sheet
// itself (EndDialog), as by Cancel.
//
// A page that refuses to come to the front (CPropertyPage::RefuseActivation) is skipped: the next page
// in tab order is asked, and so on; when every later page refuses, the last one stays in front.
//
// Embedded (SetEmbedded): the sheet is a child window inside another window, with no OK, Cancel or
// Help and one scrolling row of tabs; Escape does not end it but goes on, as Enter does, to the window
// holding it. The same leave veto holds for a click on a tab, the keyboard (Ctrl+Tab) and SetActivePage.
//
// Thread rule: user-interface thread only. The sheet owns the pages added to it.

#include <QDialog>
#include <QList>

class CSheetScrollArea;
class CPropertyPage;
class QPushButton;
class QTabWidget;

class CPropertySheet : public QDialog
{
    Q_OBJECT
public:
    CPropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CPropertySheet() override;

    // Takes ownership; pages appear in the order added.
    void AddPage(CPropertyPage* page);
    // Takes page `index` out of the sheet without asking it; ownership goes back to the caller (the
    // page is left without a parent). A removed page in front leaves no page in front.
    CPropertyPage* RemovePage(int index);
    // See above. Call once, before the sheet is shown.
    void SetEmbedded();
    bool IsEmbedded() const { return m_embedded; }
    QTabWidget* Tabs() const { return m_tabs; }
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Brings page `index` to the front; false when the page in front refused to be left.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page) { return SetActivePage(int(m_pages.indexOf(page))); }

    // The sheet's initialisation: shows the first page. Runs once; DoModal runs it before the loop.
    virtual void OnInitDialog();
    // Runs the sheet modally: QDialog::Accepted after OK, QDialog::Rejected otherwise.
    int DoModal();

    // The buttons. PressOk is false when the page in front refused (the sheet stays open).
    bool PressOk();
    void PressCancel();
    // Ends the sheet with `result` without any page's OK step.
    void EndDialog(int result);
    // True once OK, Cancel or EndDialog has ended the sheet.
    bool IsEnded() const { return m_ended; }

    // Escape and the window's close button: as Cancel.
    void reject() override;

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* HelpButton() const { return m_help; }

protected:
    // A shown sheet that grows past the edge of its screen (its pages' lists measure their items when
    // first shown, and the program font may be large) is moved back onto the screen; pages larger than
    // the screen's room scroll inside the sheet, so that it and its buttons stay on the screen. An
    // embedded sheet does the same for the dialog that holds it (a small or scaled screen).
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl+Tab (Ctrl+Shift+Tab) with the focus on the sheet's buttons: the next (previous) page.
    // Embedded: Escape and Enter go on to the window holding the sheet.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Brings page `index` to the front without asking the page in front to be left, skipping pages
    // that refuse (see above); the index of the page in front afterwards.
    int ActivateFrom(int index);
    // The page in front has just filled itself (its OnSetActive ran): a sheet that wants to know what
    // the page showed before the user touched it looks now.
    virtual void OnPageActivated(CPropertyPage* page) {}

private:
    void onTabChanged(int index);
    // Bounds the pages' room by the screen (see resizeEvent) and shrinks a window larger than it.
    void FitToScreen();
    void queueFitToScreen();
    QWidget* fitWindow() const;

    CSheetScrollArea* m_scroll = nullptr; // holds the tab widget; pages scroll when the screen is too small
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    QList<CPropertyPage*> m_pages;
    int m_firstPage = 0;
    int m_active = -1;
    bool m_initialised = false;
    bool m_switching = false;
    bool m_ended = false;
    bool m_embedded = false;
    bool m_fitQueued = false;
};
