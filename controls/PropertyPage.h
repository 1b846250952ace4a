#pragma once
// CPropertyPage: one page of a property sheet (PropertySheet.h). The page builds its controls in its
// constructor; its window counts as created from the first time the sheet shows it, and only created
// pages take part in OK. Pages fill their controls in OnInitDialog and read them back in OnOK.
//
// Thread rule: user-interface thread only. The sheet owns its pages.

#include <QString>
#include <QWidget>

class CPropertySheet;

class CPropertyPage : public QWidget
{
    Q_OBJECT
public:
    CPropertyPage(int templateId, const QString& title, QWidget* parent = nullptr);

    int TemplateId() const { return m_templateId; }
    QString Title() const { return m_title; }
    // The tab text; takes effect when the page is added to a sheet.
    void SetTitle(const QString& title) { m_title = title; }
    // True once the sheet has shown the page (OnInitDialog has run).
    bool IsCreated() const { return m_created; }
    CPropertySheet* Sheet() const { return m_sheet; }

    // Runs OnInitDialog the first time; later calls do nothing.
    void Create();

    // The page comes to the front (after Create). A page that cannot be shown calls RefuseActivation
    // from here: the sheet then moves on to the next page in tab order, as if this one were skipped.
    virtual void OnSetActive() {}
    // The page is being left, or OK was pressed while it is in front: false keeps it in front.
    virtual bool OnKillActive() { return true; }
    // The sheet's OK: store the page's settings.
    virtual void OnOK() {}

protected:
    // Fills the controls; runs once, when the page is first shown.
    virtual void OnInitDialog() {}
    // Called from OnSetActive: the page is not to be shown now.
    void RefuseActivation() { m_activationRefused = true; }

private:
    friend class CPropertySheet;

    int m_templateId;
    QString m_title;
    bool m_created = false;
    bool m_activationRefused = false;
    CPropertySheet* m_sheet = nullptr;
};
