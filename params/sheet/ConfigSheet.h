#pragma once
// CConfigSheet: the parameter sheet, embedded in the editor's view (no OK, no Cancel, one scrolling
// row of tabs). It shows the "Loading" page while parameters are read and, once the document holds
// parameters, the page set of the device type, in this tab order:
//   1 Type A         manufacturing, main, "File Operations"
//   2, 3 Type B/C/D  manufacturing, main, a gas page per channel 1..11 with a gas name, "File Operations"
//   4 the 5300       manufacturing, main, the gas pages as for 2 and 3, "Cal Values", "File Operations"
//   6 the 5400       manufacturing, main, a gas page per enabled CH_CONFIG slot (titled with its
//                    channel text), the LEL page when the LINK block's LEL-selection flag is set,
//                    "File Operations"
//   7 the Corvelle set  manufacturing, main, "File Operations"
// Channel 0 never has a gas page; a channel has a gas name when its name is neither "???" (translated)
// nor empty. BuildPagesKeepManufacture keeps the manufacturing page of the last build (it stays first)
// and rebuilds the rest; from the loading page it is BuildPages.
//
// A page in front that refuses to be left keeps its tab, whether the user clicks a tab, uses the
// keyboard or code asks (SetActivePage, ReactivateCurrentPage).
//
// Ownership: the sheet owns its pages (the "File Operations" page is made anew by each build from the
// loading page and reused by builds from built pages). The document and the view are not owned.
// Thread rule: user-interface thread only.

#include <cstdint>
#include <vector>

#include <QPointer>
#include <QStringList>

#include "controls/PropertyPage.h"
#include "controls/PropertySheet.h"

class CConfigBlank;
class CConfigDoc;
class CConfigGas;
class CConfigPage;
class CConfigTimeFiles;
class ConfigHost;

class CConfigSheet : public CPropertySheet
{
    Q_OBJECT
public:
    static constexpr int kMaxGasPages = 12;

    // `view` takes the "File Operations" page's commands; `host` gives the service features and the
    // pages' shell services. Starts on the loading page.
    CConfigSheet(const QString& caption, QWidget* parent, ConfigHost* host, QObject* view);
    ~CConfigSheet() override;

    void SetDeviceType(int type) { m_deviceType = type; }
    int GetDeviceType() const { return m_deviceType; }
    std::uint8_t ArePagesBuilt() const { return m_pagesBuilt; }
    bool IsLoadingShown() const { return m_loadingShown; }

    void ShowLoadingPage();
    void BuildPages(CConfigDoc* document);
    void BuildPagesKeepManufacture(CConfigDoc* document);
    // Asks the page in front to be left and brings it back (its checks and write-back run); false
    // when it refused. True when no page is in front.
    bool ReactivateCurrentPage();
    // Brings every page in front and leaves it in turn, so that each checks the values it shows, then
    // brings back the page that was in front; false at the first refusal, whose page stays in front.
    bool CheckEveryPage();
    // Brings the page in front again without leaving it (after the document changed under it); a page
    // that refuses hands the front to the next one.
    void RefreshCurrentPage() { ActivateFrom(GetActiveIndex()); }
    // True when the user changed a value on the page in front since it last filled itself from the
    // document (such a change reaches the document only when the page is left).
    bool IsPageInFrontChanged() const;
    // How many times a page was left, or filled again, holding values other than those it showed when
    // it filled itself: grows with every change the user makes and takes into the document.
    int EditCount() const { return m_editCount; }

    // The pages of the last build.
    CConfigPage* ManufacturePage() const { return m_manufacture; }
    CConfigPage* MainPage() const { return m_main; }
    const std::vector<CConfigGas*>& GasPages() const { return m_gas; }
    CConfigPage* CalValuesPage() const { return m_calValues; }
    CConfigPage* LelPage() const { return m_lel; }
    CConfigTimeFiles* TimeFilesPage() const { return m_timeFiles; }
    CConfigBlank* LoadingPage() const { return m_loading; }
    CConfigDoc* Document() const { return m_document; }
    // The editor's view (the "File Operations" page's target); null in a sheet of its own.
    QObject* View() const { return m_view; }
    QStringList TabTitles() const;

    // Whether channel `channel`'s gas name gives it a gas page (types 2, 3, 4).
    static bool HasGasName(const QString& gasName);

protected:
    void OnPageActivated(CPropertyPage* page) override;

private:
    void build(CConfigDoc* document, bool keepManufacture);
    void removeAllPages(bool keepManufacture);
    void deleteBuiltPages(bool keepManufacture);

    ConfigHost* m_host = nullptr;
    QPointer<QObject> m_view;
    int m_deviceType = 7;
    bool m_loadingShown = true;
    std::uint8_t m_pagesBuilt = 0;
    CConfigBlank* m_loading = nullptr;
    CConfigTimeFiles* m_timeFiles = nullptr;
    CConfigPage* m_main = nullptr;
    CConfigPage* m_manufacture = nullptr;
    std::vector<CConfigGas*> m_gas;
    CConfigPage* m_calValues = nullptr;
    CConfigPage* m_lel = nullptr;
    CConfigDoc* m_document = nullptr;
    // The page in front and its values (PageValues) as it filled itself.
    QPointer<CPropertyPage> m_filledPage;
    QStringList m_filledValues;
    int m_editCount = 0;
};
