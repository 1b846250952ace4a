#pragma once
// The page bases of the parameter sheet. Every page of the sheet follows one protocol:
//   construction  the sheet's factory makes the page with its template; a gas page then gets its
//                 channel (SetChannel) before it is added; the other pages get the document after
//                 every page is added and before the first page comes to the front.
//   OnSetActive   when the sheet's pages are built, the page fills its controls from the document.
//   OnKillActive  the page reads its controls, checks them and, when they are valid, writes them into
//                 the document and answers true; otherwise it shows its message and answers false, and
//                 the sheet stays on it (a Write or a Save then stops too).
//
// CConfigPage: the document pointer and the sheet's pages-built flag, shared by every page.
// CConfigMain, CConfigManufacture: the main and manufacturing pages of each family.
// CConfigGas: one gas channel's page; the sheet sets its discard flag just before it deletes it, and a
// page skips its leave checks while the flag is set.
//
// Ownership: the sheet owns its pages; a page does not own the document.
// Thread rule: user-interface thread only.

#include <cstdint>

#include "controls/PropertyPage.h"

class CConfigDoc;
class CConfigSheet;

class CConfigPage : public CPropertyPage
{
    Q_OBJECT
public:
    CConfigPage(int templateId, const QString& title, QWidget* parent = nullptr);

    virtual void SetDocument(CConfigDoc* document) { m_document = document; }
    CConfigDoc* Document() const { return m_document; }
    // The sheet's pages-built flag (0 while the page is not in a parameter sheet).
    std::uint8_t ArePagesBuilt() const;
    CConfigSheet* ConfigSheet() const;

protected:
    CConfigDoc* m_document = nullptr;
};

class CConfigMain : public CConfigPage
{
    Q_OBJECT
public:
    using CConfigPage::CConfigPage;
};

// A manufacturing page: six read-only rows of a label and a value, the same control ids in every
// family.
class CConfigManufacture : public CConfigPage
{
    Q_OBJECT
public:
    using CConfigPage::CConfigPage;

    enum ControlId : int
    {
        IDC_UNIT_TYPE_LABEL = 1232,
        IDC_UNIT_TYPE = 1083,
        IDC_FIRMWARE_LABEL = 1347,
        IDC_FIRMWARE = 1084,
        IDC_FILE_LABEL = 1507,
        IDC_FILE = 1508,
        IDC_DATE_LABEL = 1348,
        IDC_DATE = 1085,
        IDC_SERIAL_LABEL = 1349,
        IDC_SERIAL = 1086,
        IDC_LOG_USED_LABEL = 1350,
        IDC_LOG_USED = 1025,
    };

protected:
    // Lays out the six rows (translated labels, empty selectable values) in the order above.
    void BuildRows();
};

class CConfigGas : public CConfigPage
{
    Q_OBJECT
public:
    using CConfigPage::CConfigPage;

    // The document and the 0-based channel (or 5400 slot) the page edits.
    virtual void SetChannel(CConfigDoc* document, int channel)
    {
        m_document = document;
        m_channel = channel;
    }
    int Channel() const { return m_channel; }
    void SetDiscard(std::uint8_t discard) { m_discard = discard; }
    std::uint8_t IsDiscarded() const { return m_discard; }

protected:
    int m_channel = -1;
    std::uint8_t m_discard = 0;
};
