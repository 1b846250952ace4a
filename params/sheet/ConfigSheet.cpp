/*
 * Runs the parameter sheet's page lifecycle. It starts on the loading page, and build replaces
 * that page, or the last build, with the device type's pages from ConfigPageFactory.
 * ShowLoadingPage tears the built pages down again. Pages are first taken out of the tab widget
 * and then deleted, and gas pages get their discard flag before deletion. OnPageActivated records
 * each page's values as it comes to the front, which feeds EditCount and IsPageInFrontChanged.
 */
#include "params/sheet/ConfigSheet.h"

#include <initializer_list>

#include "params/ConfigDoc.h"
#include "params/ConfigHost.h"
#include "params/sheet/ConfigBlank.h"
#include "params/sheet/ConfigPageFactory.h"
#include "params/sheet/ConfigTimeFiles.h"
#include "params/sheet/PageValues.h"
#include "tables/Translation.h"

CConfigSheet::CConfigSheet(const QString& caption, QWidget* parent, ConfigHost* host, QObject* view)
    : CPropertySheet(caption, parent), m_host(host), m_view(view)
{
    SetEmbedded();
    m_loading = new CConfigBlank;
    AddPage(m_loading);
    OnInitDialog();
}

CConfigSheet::~CConfigSheet()
{
    // Pages still in the sheet go with its tab widget; pages taken out are deleted here.
    for (CConfigGas* page : m_gas)
        if (page)
            page->SetDiscard(1);
    // A page with no parent was taken out of the tab widget and is deleted here. The gas pages
    // were flagged above so that they skip their leave checks while they go.
    const auto ownedOutside = [this](QWidget* page) { return page && !page->parent(); };
    for (QWidget* page :
         std::initializer_list<QWidget*>{m_timeFiles, m_main, m_manufacture, m_calValues, m_lel, m_loading})
        if (ownedOutside(page))
            delete page;
    for (CConfigGas* page : m_gas)
        if (ownedOutside(page))
            delete page;
}

bool CConfigSheet::HasGasName(const QString& gasName)
{
    return !gasName.isEmpty() && gasName != TranslateText(QStringLiteral("???"));
}

QStringList CConfigSheet::TabTitles() const
{
    QStringList titles;
    for (int i = 0; i < GetPageCount(); ++i)
        titles << GetPage(i)->Title();
    return titles;
}

bool CConfigSheet::ReactivateCurrentPage()
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return true;
    // Leaving runs the page's checks and write-back; ActivateFrom then brings it back so it fills
    // again from the document.
    if (!page->OnKillActive())
        return false;
    ActivateFrom(GetActiveIndex());
    return true;
}

bool CConfigSheet::CheckEveryPage()
{
    // Switching to page i leaves the page before it, so each page's OnKillActive runs. A refusal
    // keeps that page in front and stops the walk.
    const int front = GetActiveIndex();
    for (int i = 0; i < GetPageCount(); ++i)
        if (!SetActivePage(i))
            return false;
    // The last page was brought in front but not yet left.
    if (!ReactivateCurrentPage())
        return false;
    // A negative front index means no page was in front, so there is nothing to restore.
    return front < 0 || SetActivePage(front);
}

void CConfigSheet::OnPageActivated(CPropertyPage* page)
{
    // The page left (or, brought back, filled again from what it stored) differs from what it showed.
    if (m_filledPage && PageValues(m_filledPage) != m_filledValues)
        ++m_editCount;
    // The previous page's values have just been compared with its record. For example, if the user
    // edits page A and then clicks page B, EditCount rises by one. The record now moves to B.
    // Because m_filledPage is a QPointer, a page deleted in between reads as null and is skipped.
    m_filledPage = page;
    m_filledValues = PageValues(page);
}

bool CConfigSheet::IsPageInFrontChanged() const
{
    CPropertyPage* page = GetActivePage();
    // Only the page the record belongs to can report a change.
    return page && page == m_filledPage && PageValues(page) != m_filledValues;
}

void CConfigSheet::removeAllPages(bool keepManufacture)
{
    // Removing from the last index down keeps the indices still to be visited valid.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        if (keepManufacture && GetPage(i) == m_manufacture)
            continue;
        RemovePage(i);
    }
}

void CConfigSheet::deleteBuiltPages(bool keepManufacture)
{
    if (!keepManufacture) {
        delete m_manufacture;
        m_manufacture = nullptr;
    }
    delete m_main;
    m_main = nullptr;
    for (CConfigGas* page : m_gas) {
        // The discard flag is set before each delete so that the page skips its leave checks.
        page->SetDiscard(1);
        delete page;
    }
    m_gas.clear();
    delete m_calValues;
    m_calValues = nullptr;
    delete m_lel;
    m_lel = nullptr;
}

void CConfigSheet::ShowLoadingPage()
{
    removeAllPages(false);
    deleteBuiltPages(false);
    delete m_loading;
    m_loading = new CConfigBlank;
    AddPage(m_loading);
    SetActivePage(0);
    m_loadingShown = true;
}

void CConfigSheet::BuildPages(CConfigDoc* document)
{
    build(document, false);
}

void CConfigSheet::BuildPagesKeepManufacture(CConfigDoc* document)
{
    // With no earlier build there is no manufacturing page to keep.
    build(document, !m_loadingShown && m_manufacture);
}

void CConfigSheet::build(CConfigDoc* document, bool keep)
{
    if (!document)
        return;
    // Tells the document whether the manufacturing page is being made anew (1) or kept (0).
    document->SetManufactureInfoCurrent(keep ? 0 : 1);
    removeAllPages(keep);
    // Coming from the loading page, the File Operations page is made anew, with its patch button
    // shown only when the host offers service feature 1. Coming from a previous build, that page
    // is reused and only the built pages are deleted.
    if (m_loadingShown) {
        delete m_loading;
        m_loading = nullptr;
        m_loadingShown = false;
        delete m_timeFiles;
        m_timeFiles = new CConfigTimeFiles(m_view, m_host && m_host->HasServiceFeature(1));
    } else {
        deleteBuiltPages(keep);
    }
    m_document = document;

    const int type = m_deviceType;
    if (!keep) {
        m_manufacture = ConfigPageFactory::Make(type, ConfigPageRole::Manufacture, m_host);
        AddPage(m_manufacture);
    }
    m_main = ConfigPageFactory::Make(type, ConfigPageRole::Main, m_host);
    AddPage(m_main);

    // The title and channel are set before AddPage. A factory result that is not a CConfigGas, or
    // one past kMaxGasPages, is deleted unused.
    const auto addGas = [&](const QString& title, int channel) {
        auto* page = qobject_cast<CConfigGas*>(ConfigPageFactory::Make(type, ConfigPageRole::Gas, m_host));
        if (!page || int(m_gas.size()) >= kMaxGasPages) {
            delete page;
            return;
        }
        m_gas.push_back(page);
        page->SetTitle(title);
        page->SetChannel(document, channel);
        AddPage(page);
    };
    if (type == 2 || type == 3 || type == 4) {
        for (int channel = 1; channel <= 11; ++channel) {
            const QString name = document->GetChannelGasName(channel);
            if (HasGasName(name))
                addGas(name, channel);
        }
    } else if (type == 6 && !keep) {
        const auto& blocks = document->Q5400Blocks();
        // Slots are bounded by both the array size and the block's own count, and only slots with
        // the channel-present flag get a page.
        for (int slot = 0; slot < ConfigDocCore::kSlots && slot < blocks.chConfigCount; ++slot) {
            const QR5400ChCfgBlock& block = blocks.chConfig[std::size_t(slot)];
            if (block.sensorFlags[QR5400ChCfgBlock::kChannelPresent])
                addGas(block.gasName.trimmed(), slot); // the 4-character channel text at 34-37
        }
    }
    if (type == 4) {
        m_calValues = ConfigPageFactory::Make(type, ConfigPageRole::CalValues, m_host);
        AddPage(m_calValues);
    }
    if (type == 6 && !keep &&
        document->Q5400Blocks().link.featureFlags[QR5400SourceLinkBlock::kLelSelection]) {
        m_lel = ConfigPageFactory::Make(type, ConfigPageRole::Lel, m_host);
        AddPage(m_lel);
        m_lel->SetDocument(document);
    }
    AddPage(m_timeFiles);

    // The documents are handed out only after every page is added.
    if (m_calValues)
        m_calValues->SetDocument(document);
    m_main->SetDocument(document);
    m_timeFiles->SetDocument(document);
    m_manufacture->SetDocument(document);
    document->RevertToLoadedImage();
    // The flag is set before the first page comes to the front, so that page fills from the
    // document as it activates.
    m_pagesBuilt = 1;
    SetActivePage(0);
}
