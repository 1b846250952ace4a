/*
 * Builds the LEL selection page as a grid: two heading rows, then five rows, each holding a list,
 * a factor edit and a "%" label. It moves the USER block's gas names and factors between the
 * document and those rows. OnSetActive sets the headings and the default name, then calls
 * FillAndSelect, which rebuilds every list from the sorted table names and selects each row's
 * stored gas. A pick goes through OnSelChange, which only marks the row in m_changed and updates
 * its edit. WriteChangedRows copies the marked rows into USER entries 1-5 and clears their marks;
 * every refill clears all marks.
 */
#include "params/pages/ConfigLELSel5400.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/LELSelectionCombo.h"
#include "params/pages/PageControls.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

using PageControls::T;

// The control id lets the page find the label again through FindControl. For bold, the label's own
// font is copied and only its weight is changed, so family and size stay as they were.
QLabel* Label(QWidget* parent, int id, bool bold)
{
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Passed through T and shown by OnSetActive once for each channel slot whose pellistor may not be
// selected.
const char* const kPellistorText =
    "This version of software does not allow for the LEL selection for the pellistor contained!\n"
    "Please upgrade to the latest version of this program.";

// An entry that stands for the stored name, not a table gas.
constexpr int kStoredEntry = -1;

} // namespace

// Row r sits on grid row r + 2, below the two heading rows, and takes its three ids from kListIds,
// kEditIds and kPercentIds at index r. Column 3 takes the stretch, so the three used columns keep
// their natural widths.
CConfigLELSel5400::CConfigLELSel5400(QWidget* parent)
    : CConfigPage(kTemplateId, T("LEL Gas Selection"), parent)
{
    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, IDC_DEFAULT_LABEL, true), 0, 0);
    grid->addWidget(Label(this, IDC_DEFAULT_NAME, true), 0, 1);
    grid->addWidget(Label(this, IDC_NAME_HEADING, true), 1, 0);
    grid->addWidget(Label(this, IDC_SENSITIVITY_HEADING, true), 1, 1, 1, 2);
    for (int row = 0; row < kRows; ++row) {
        auto* list = new CLELSelectionCombo(this);
        SetControlId(list, kListIds[std::size_t(row)]);
        list->setMinimumContentsLength(16);
        auto* edit = new QLineEdit(this);
        SetControlId(edit, kEditIds[std::size_t(row)]);
        edit->setReadOnly(true); // no table gas is user-defined
        edit->setMaximumWidth(80);
        auto* percent = Label(this, kPercentIds[std::size_t(row)], false);
        percent->setText(QStringLiteral("%"));
        grid->addWidget(list, row + 2, 0);
        grid->addWidget(edit, row + 2, 1);
        grid->addWidget(percent, row + 2, 2);
        // activated is emitted for user picks, not for setCurrentIndex, so the refill in
        // FillAndSelect does not re-enter OnSelChange.
        connect(list, &QComboBox::activated, this, [this, row](int index) { OnSelChange(row, index); });
    }
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
}

// A row outside 0..kRows-1 gives null rather than indexing the id arrays out of range.
CLELSelectionCombo* CConfigLELSel5400::List(int row) const
{
    return row >= 0 && row < kRows ? FindControlAs<CLELSelectionCombo>(this, kListIds[std::size_t(row)])
                                   : nullptr;
}

QLineEdit* CConfigLELSel5400::Edit(int row) const
{
    return row >= 0 && row < kRows ? FindControlAs<QLineEdit>(this, kEditIds[std::size_t(row)]) : nullptr;
}

// Each id is dereferenced as found, so this relies on the constructor having created all four
// heading labels and every row's three controls.
void CConfigLELSel5400::SetControlsEnabled(bool enabled)
{
    for (int id :
         {int(IDC_DEFAULT_LABEL), int(IDC_DEFAULT_NAME), int(IDC_NAME_HEADING), int(IDC_SENSITIVITY_HEADING)})
        FindControl(this, id)->setEnabled(enabled);
    for (int row = 0; row < kRows; ++row)
        for (int id : {kListIds[std::size_t(row)], kEditIds[std::size_t(row)], kPercentIds[std::size_t(row)]})
            FindControl(this, id)->setEnabled(enabled);
}

// Slots are checked up to the smaller of chConfigCount and kSlots. Each matching slot disables the
// controls and shows the message, so the message appears once per such slot.
void CConfigLELSel5400::OnSetActive()
{
    if (!m_document || !ArePagesBuilt())
        return;
    const ConfigDocCore::QR5400Set& blocks = m_document->Q5400Blocks();
    for (int slot = 0; slot < blocks.chConfigCount && slot < ConfigDocCore::kSlots; ++slot) {
        const QR5400ChCfgBlock& channel = blocks.chConfig[std::size_t(slot)];
        if (channel.sensorFlags[QR5400ChCfgBlock::kPellistor] &&
            channel.sensorCode != kPellistorSensorAllowed) {
            SetControlsEnabled(false);
            Prompt::current().information(T(kPellistorText));
        }
    }
    // The headings are set on every activation so they follow the current translation.
    FindControlAs<QLabel>(this, IDC_NAME_HEADING)->setText(T("LEL Gas Name"));
    FindControlAs<QLabel>(this, IDC_SENSITIVITY_HEADING)
        ->setText(T("LEL Sensitivity (% Relative to Methane)"));
    FindControlAs<QLabel>(this, IDC_DEFAULT_LABEL)->setText(T("Default LEL Gas") + QStringLiteral(":"));
    // Entry 0 is only shown; nothing on this page writes it.
    FindControlAs<QLabel>(this, IDC_DEFAULT_NAME)->setText(blocks.user.lelGasName[0]);
    FillAndSelect();
}

// Each item's data is the gas's index in the unsorted table (names.indexOf), so the sorted display
// order does not change which table entry is read back. If two gases share a name, both items map
// to the first of them.
void CConfigLELSel5400::FillAndSelect()
{
    const QR5400UserSettingsBlock& user = m_document->Q5400Blocks().user;
    QStringList names;
    for (const LELGasConversion::LEL_LIST& gas : m_table.Gases())
        names << gas.name;
    const QStringList sorted = LELGasConversion::SortedNames(names);
    m_changed.fill(false); // every row shows its stored entry again
    for (int row = 0; row < kRows; ++row) {
        CLELSelectionCombo* list = List(row);
        const QSignalBlocker block(list);
        list->clear();
        for (const QString& name : sorted)
            list->addItem(name, int(names.indexOf(name)));
        // Row r shows USER entry r + 1; entry 0 is the default gas.
        const QString stored = user.lelGasName[std::size_t(row + 1)];
        int position = LELGasConversion::FindPrefix(sorted, stored);
        // When FindPrefix finds no match, the stored name is appended as a last item with data
        // kStoredEntry and selected, so the list still shows what the unit holds.
        if (position < 0) {
            list->addItem(stored, kStoredEntry);
            position = list->count() - 1;
        }
        list->setCurrentIndex(position);
        // The stored factor is a fraction of methane's response, so it is scaled to a percent:
        // 0.85 goes to PercentText as 85.
        Edit(row)->setText(
            LELGasConversion::PercentText(double(user.lelFactor[std::size_t(row + 1)]) * 100.0));
    }
}

// Syncing the current index lets a caller pass an index the list has not yet moved to. Data that
// is not a table index (kStoredEntry, or out of range) restores the stored factor and clears the
// row's mark, so WriteChangedRows skips the row.
void CConfigLELSel5400::OnSelChange(int row, int index)
{
    if (!m_document || row < 0 || row >= kRows)
        return;
    CLELSelectionCombo* list = List(row);
    if (index != list->currentIndex())
        list->setCurrentIndex(index);
    const int gas = list->itemData(index).toInt();
    if (gas == kStoredEntry || gas < 0 || std::size_t(gas) >= m_table.Gases().size()) {
        // Back to the stored entry: the row is as it was.
        m_changed[std::size_t(row)] = false;
        const QR5400UserSettingsBlock& user = m_document->Q5400Blocks().user;
        Edit(row)->setText(
            LELGasConversion::PercentText(double(user.lelFactor[std::size_t(row + 1)]) * 100.0));
        return;
    }
    const LELGasConversion::LEL_LIST& chosen = m_table.Gases()[std::size_t(gas)];
    Edit(row)->setText(LELGasConversion::PercentText(chosen.sensitivity));
    m_changed[std::size_t(row)] = true;
    // A change to row 0 first writes every marked row, then sets row 0's editability from the
    // chosen gas's userDefined, then refills all lists. The write must come first because the
    // refill clears every mark and would otherwise drop the pending rows.
    if (row == 0) {
        WriteChangedRows();
        list->SetEditable(chosen.userDefined != 0);
        Edit(0)->setReadOnly(chosen.userDefined == 0);
        FillAndSelect();
    }
}

// A table gas's sensitivity is a percent, so it is stored divided by 100 (85 becomes 0.85) in
// entry row + 1, next to its name. A marked row whose data is not a table index keeps its mark and
// writes nothing.
void CConfigLELSel5400::WriteChangedRows()
{
    QR5400UserSettingsBlock& user = m_document->Q5400Blocks().user;
    for (int row = 0; row < kRows; ++row) {
        if (!m_changed[std::size_t(row)])
            continue;
        const int gas = List(row)->currentData().toInt();
        if (gas < 0 || std::size_t(gas) >= m_table.Gases().size())
            continue;
        const LELGasConversion::LEL_LIST& chosen = m_table.Gases()[std::size_t(gas)];
        user.lelGasName[std::size_t(row + 1)] = chosen.name;
        user.lelFactor[std::size_t(row + 1)] = chosen.sensitivity / 100.0f;
        m_changed[std::size_t(row)] = false;
    }
}

// Leaving never fails; pending rows are written only when a document is set and the pages are
// built.
bool CConfigLELSel5400::OnKillActive()
{
    if (!m_document || !ArePagesBuilt())
        return true;
    WriteChangedRows();
    return true;
}
