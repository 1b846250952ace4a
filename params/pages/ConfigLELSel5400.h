#pragma once
// CConfigLELSel5400: the "LEL Gas Selection" page of a 5400-family unit (device type 6, template
// 420). It edits the five selectable LEL gases of the USER block (entries 1-5: a gas name and its
// response factor relative to methane, 1.0 = 100 %) from the LELGasConversion table, and shows the
// default gas (entry 0), which it never writes.
//
// Only the rows whose gas the user changed are written, when the page is left and when row 1 changes;
// an untouched row keeps its stored name and factor and its edit shows the stored factor. A stored
// name that begins no table gas (or is empty) is shown as an extra entry of its list.
// A channel with a pellistor the program cannot select for (CH_CONFIG sensor flag 3 with a sensor
// other than 89) disables the page and says so.
// Thread rule: user-interface thread only.

#include <array>

#include "params/pages/LELGasConversion.h"
#include "params/sheet/ConfigPage.h"

class CLELSelectionCombo;
class QLineEdit;

class CConfigLELSel5400 : public CConfigPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 420;
    static constexpr int kRows = 5;
    enum ControlId : int
    {
        IDC_NAME_HEADING = 1415,
        IDC_SENSITIVITY_HEADING = 1787,
        IDC_DEFAULT_LABEL = 1788,
        IDC_DEFAULT_NAME = 1778,
    };
    // Per row (1..5, index 0..4): list, sensitivity edit, "%" label.
    static constexpr std::array<int, kRows> kListIds = {1765, 1763, 1764, 1766, 1762};
    static constexpr std::array<int, kRows> kEditIds = {1768, 1770, 1769, 1771, 1773};
    static constexpr std::array<int, kRows> kPercentIds = {1808, 1809, 1810, 1811, 1812};
    static constexpr int kPellistorSensorAllowed = 89;

    explicit CConfigLELSel5400(QWidget* parent = nullptr);

    void OnSetActive() override;
    bool OnKillActive() override;

    // The user picked position `index` of row `row`'s list (0-based row).
    void OnSelChange(int row, int index);

    CLELSelectionCombo* List(int row) const;
    QLineEdit* Edit(int row) const;
    const LELGasConversion& Table() const { return m_table; }

private:
    void FillAndSelect();
    void WriteChangedRows();
    void SetControlsEnabled(bool enabled);

    LELGasConversion m_table;
    std::array<bool, kRows> m_changed{};
};
