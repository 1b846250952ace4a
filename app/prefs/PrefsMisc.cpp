/*
 * Runs the Miscellaneous page, which moves profile values through three stages. OnInitDialog loads
 * them into the controls, takeValues copies the controls into member fields, and OnOK writes those
 * fields back to the profile. Font and size picks act at once. A face other than the one shown at
 * start is written straight away and a restart is offered; a size other than m_initialSize only
 * offers the restart. On Yes, storeForRestart writes the rest it needs and ends the sheet. Only
 * OnKillActive reports a display time that is not an integer and keeps the user on the page; the
 * other callers read the values silently.
 */
#include "app/prefs/PrefsMisc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/prefs/PrefsHost.h"
#include "app/prefs/PrefsRules.h"
#include "app/prefs/PrefsSheet.h"
#include "app/prefs/PrefsWidgets.h"
#include "controls/ControlId.h"
#include "controls/FontCombo.h"
#include "controls/TipWnd.h" // completes the preview window type FontCombo.h holds
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

namespace {

const QString kMisc = QString::fromLatin1(ProfileDefaults::kMiscSection);
const QString kComms = QStringLiteral("Communications");
const QString kFont = QString::fromLatin1(ProfileDefaults::kMainProgramFont);
const QString kFontSize = QStringLiteral("Main Program Font Size");
const QString kDisplayTime = QStringLiteral("Message Display Time");
const QString kEmail = QStringLiteral("Show Email Program Selection");
const QString kAutoUpdate = QStringLiteral("Auto Update Software");
const QString kUserCal = QStringLiteral("User cal warning");
const QString kFactoryCal = QStringLiteral("Factory cal warning");
const QString kTolerance = QStringLiteral("Time check tolerence");
constexpr int kFontSizeDefault = 14;
// The size list holds 1 through kFontSizeMax, so item i stands for size i+1: a stored 14 selects
// item 13.
constexpr int kFontSizeMax = 28;
constexpr int kDisplayTimeDefault = 1; // seconds
constexpr int kHelpTopic = 14;         // editing the application preferences

using prefs::WithControlId;

} // namespace

CPrefsMisc::CPrefsMisc(PrefsHost& host)
    : CPropertyPage(190, TranslateText(QStringLiteral("Miscellaneous"))), m_host(host)
{
    m_calGroup = WithControlId(new QGroupBox(QStringLiteral("Calibration Warning on Start Up"), this), 1495);
    m_userCalBox = WithControlId(
        new QCheckBox(QStringLiteral("Show user calibration warning on startup"), m_calGroup), 1491);
    m_factoryCalBox = WithControlId(
        new QCheckBox(QStringLiteral("Show factory calibration warning on startup"), m_calGroup), 1492);
    auto* calLayout = new QVBoxLayout(m_calGroup);
    calLayout->addWidget(m_userCalBox);
    calLayout->addWidget(m_factoryCalBox);

    m_toleranceGroup =
        WithControlId(new QGroupBox(QStringLiteral("Check Quorel Time Tolerence"), this), 1535);
    m_toleranceLabel = WithControlId(new QLabel(QStringLiteral("Tolerence"), m_toleranceGroup), 1560);
    m_toleranceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tolerance = WithControlId(new QComboBox(m_toleranceGroup), 1534);
    m_tolerance->setEditable(true);
    // With NoInsert, typed text never becomes an item, so a typed tolerance makes SelectedIndex
    // return -1 and OnOK keeps the stored value.
    m_tolerance->setInsertPolicy(QComboBox::NoInsert);
    auto* toleranceLayout = new QHBoxLayout(m_toleranceGroup);
    toleranceLayout->addWidget(m_toleranceLabel);
    toleranceLayout->addWidget(m_tolerance);

    m_fontGroup = WithControlId(new QGroupBox(QStringLiteral("Program Fonts"), this), 1536);
    m_fontLabel = WithControlId(new QLabel(QStringLiteral("Main Program Font:"), m_fontGroup), 1525);
    m_fontLabel->setAlignment(Qt::AlignCenter);
    m_fonts = WithControlId(new CFontCombo(m_fontGroup), 1516);
    m_sizeLabel = WithControlId(new QLabel(QStringLiteral("Main Program Font Size:"), m_fontGroup), 1524);
    m_sizes = WithControlId(new QComboBox(m_fontGroup), 1518);
    // A typed size is likewise not added as an item; chosenSize parses it instead.
    m_sizes->setEditable(true);
    m_sizes->setInsertPolicy(QComboBox::NoInsert);
    for (int size = 1; size <= kFontSizeMax; ++size)
        m_sizes->addItem(QString::number(size));
    auto* fontLayout = new QVBoxLayout(m_fontGroup);
    fontLayout->addWidget(m_fontLabel);
    fontLayout->addWidget(m_fonts);
    fontLayout->addWidget(m_sizeLabel);
    fontLayout->addWidget(m_sizes);

    m_emailBox = WithControlId(
        new QCheckBox(QStringLiteral("Show email program selection dialog when sending emails"), this), 1504);
    m_updateBox =
        WithControlId(new QCheckBox(QStringLiteral("Automatically Check For Software Updates"), this), 1599);
    m_displayTimeLabel =
        WithControlId(new QLabel(QStringLiteral("Display Time for Message Boxes"), this), 1510);
    m_displayTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_displayTimeEdit = WithControlId(new QLineEdit(this), 1415);
    m_displayTimeEdit->setMaximumWidth(50);
    m_secsLabel = WithControlId(new QLabel(QStringLiteral("secs"), this), 1514);
    auto* right = new QVBoxLayout;
    right->addWidget(m_emailBox);
    right->addWidget(m_updateBox);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(m_displayTimeLabel);
    timeRow->addWidget(m_displayTimeEdit);
    timeRow->addWidget(m_secsLabel);
    right->addLayout(timeRow);
    right->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_calGroup, 0, 0);
    layout->addWidget(m_toleranceGroup, 0, 1);
    layout->addWidget(m_fontGroup, 1, 0);
    layout->addLayout(right, 1, 1);
    layout->setRowStretch(2, 1);

    // User choices only (activated), never the page's own filling.
    connect(m_fonts, &QComboBox::activated, this, [this] { OnFontChanged(); });
    connect(m_sizes, &QComboBox::activated, this, [this] { OnSizeChanged(); });
}

void CPrefsMisc::OnInitDialog()
{
    // The host's language font is applied before the font list is filled.
    m_host.ApplyLanguageFont(this);
    // The list must be filled before the stored face can be looked up in it.
    m_fonts->FillFontList();

    const int storedSize = Profile::GetInt(kMisc, kFontSize, kFontSizeDefault);
    // A stored size outside 1..28 selects nothing, so m_initialSize becomes 0.
    prefs::SelectIndex(m_sizes, storedSize - 1);
    m_initialSize = prefs::SelectedIndex(m_sizes) + 1;

    // These labels are replaced by their translations each time the page is initialised. The
    // calibration and tolerance texts are set in OnSetActive instead.
    m_fontGroup->setTitle(TranslateText(QStringLiteral("Program Font")));
    m_emailBox->setText(
        TranslateText(QStringLiteral("Show 'Email Program Selection' dialog when sending emails")));
    m_updateBox->setText(TranslateText(QStringLiteral("Automatically check for software updates")));
    m_displayTimeLabel->setText(TranslateText(QStringLiteral("Display Time for Message Boxes")));
    m_secsLabel->setText(TranslateText(QStringLiteral("secs")));
    m_fontLabel->setText(TranslateText(QStringLiteral("Main Program Font")));
    m_sizeLabel->setText(TranslateText(QStringLiteral("Main Program Font Size")));
    m_toleranceLabel->setText(TranslateText(QStringLiteral("Tolerance")));

    // A stored face this machine lacks shows its installed stand-in, and that is the face the page
    // compares a new choice with; a face with no stand-in in the list still shows as typed.
    m_initialFont =
        Profile::GetString(kMisc, kFont, QString::fromLatin1(ProfileDefaults::kMainProgramFontDefault));
    {
        // The font list sends no signals while the stored face is chosen or typed in.
        const QSignalBlocker block(m_fonts);
        if (m_fonts->SelectFace(m_initialFont))
            m_initialFont = m_fonts->currentText();
        else
            prefs::SetListText(m_fonts, m_initialFont);
    }

    // The defaults used here match those the page's member fields start with.
    m_emailChoice = Profile::GetInt(kMisc, kEmail, 0);
    m_displayTime = Profile::GetInt(kMisc, kDisplayTime, kDisplayTimeDefault);
    m_userCal = Profile::GetInt(kComms, kUserCal, 1);
    m_factoryCal = Profile::GetInt(kComms, kFactoryCal, 1);
    m_autoUpdate = Profile::GetInt(kMisc, kAutoUpdate, 0);

    m_tolerance->clear();
    // ToleranceItems gives twelve entries. The stored index selects one of them, and an index
    // outside that range selects nothing.
    m_tolerance->addItems(prefs::ToleranceItems());
    prefs::SelectIndex(m_tolerance, Profile::GetInt(kComms, kTolerance, 0));

    // Any nonzero stored value shows as checked.
    m_emailBox->setChecked(m_emailChoice != 0);
    m_displayTimeEdit->setText(QString::number(m_displayTime));
    m_userCalBox->setChecked(m_userCal != 0);
    m_factoryCalBox->setChecked(m_factoryCal != 0);
    m_updateBox->setChecked(m_autoUpdate != 0);
}

void CPrefsMisc::OnSetActive()
{
    m_host.SetHelpTopic(kHelpTopic);
    // These texts are set each time the page is shown, so they replace the constructor's texts.
    m_calGroup->setTitle(TranslateText(QStringLiteral("Calibration Warning on Quorel Connection")));
    m_userCalBox->setText(TranslateText(QStringLiteral("Show user calibration warning")));
    m_factoryCalBox->setText(TranslateText(QStringLiteral("Show service centre calibration warning")));
    m_toleranceGroup->setTitle(TranslateText(QStringLiteral("Time Compare on Quorel Connection")));
}

bool CPrefsMisc::takeValues(bool report)
{
    bool ok = false;
    // Spaces around the number are accepted ("  5 " gives 5), but "1.5" or an empty field fails
    // toInt.
    const int displayTime = m_displayTimeEdit->text().trimmed().toInt(&ok);
    if (!ok) {
        // Only a report moves the focus and selects the field, so the user can retype at once.
        if (report) {
            Prompt::current().warning(TranslateText(QStringLiteral("Enter an integer.")),
                                      QStringLiteral("Trelvix"));
            m_displayTimeEdit->setFocus();
            m_displayTimeEdit->selectAll();
        }
        // A failed read takes nothing, so every field, the check boxes included, keeps its last
        // taken value.
        return false;
    }
    m_displayTime = displayTime; // no range: 0 and negative times are stored as typed
    m_emailChoice = m_emailBox->isChecked() ? 1 : 0;
    m_userCal = m_userCalBox->isChecked() ? 1 : 0;
    m_factoryCal = m_factoryCalBox->isChecked() ? 1 : 0;
    m_autoUpdate = m_updateBox->isChecked() ? 1 : 0;
    return true;
}

bool CPrefsMisc::OnKillActive()
{
    // Returning false keeps the user on the page until the display time is an integer.
    return takeValues(true);
}

namespace {

// The size the size list stands for: its selected item, or a typed size 1..28; else `fallback`
// (a size of 0 would make the program's font unusable).
int chosenSize(const QComboBox* sizes, int fallback)
{
    // If the edit text is still the selected item's, that item gives the size. Otherwise the text
    // is parsed: for example, "12" typed over item "14" gives 12, and "30" gives the fallback.
    const int index = prefs::SelectedIndex(sizes);
    if (index >= 0)
        return index + 1;
    bool ok = false;
    const int typed = sizes->currentText().trimmed().toInt(&ok);
    return ok && typed >= 1 && typed <= kFontSizeMax ? typed : fallback;
}

} // namespace

void CPrefsMisc::storeForRestart()
{
    // The font was already written by OnFontChanged. The other values are not written here,
    // because the sheet ends without running OnOK.
    Profile::WriteInt(kMisc, kEmail, m_emailChoice);
    Profile::WriteInt(kMisc, kDisplayTime, m_displayTime);
    Profile::WriteInt(kMisc, kFontSize,
                      chosenSize(m_sizes, Profile::GetInt(kMisc, kFontSize, kFontSizeDefault)));
    if (auto* sheet = qobject_cast<CPrefsSheet*>(Sheet()))
        sheet->EndForRestart();
    else
        m_host.SetRestart(true);
}

void CPrefsMisc::OnFontChanged()
{
    // Fields are refreshed silently first, so storeForRestart writes what the controls show when
    // the time is valid.
    takeValues(false);
    const QString face = m_fonts->currentText();
    if (face == m_initialFont)
        return;
    // The face is written before the question, so after No it stays stored and takes effect at the
    // next start.
    Profile::WriteString(kMisc, kFont, face);
    if (CPrefsSheet::AskRestart())
        storeForRestart();
}

void CPrefsMisc::OnSizeChanged()
{
    takeValues(false);
    // An unusable typed size falls back to the initial one and so counts as no change. For
    // example, initial 14 and pick 16: 16 differs from 14, so the user is asked.
    if (chosenSize(m_sizes, m_initialSize) == m_initialSize)
        return;
    if (CPrefsSheet::AskRestart())
        storeForRestart();
}

void CPrefsMisc::OnOK()
{
    // The result is ignored: a display time that is not an integer writes the last taken fields.
    takeValues(false);
    Profile::WriteInt(kMisc, kEmail, m_emailChoice);
    Profile::WriteInt(kMisc, kDisplayTime, m_displayTime);
    Profile::WriteInt(kMisc, kFontSize,
                      chosenSize(m_sizes, Profile::GetInt(kMisc, kFontSize, kFontSizeDefault)));
    Profile::WriteInt(kMisc, kAutoUpdate, m_autoUpdate);
    Profile::WriteInt(kComms, kUserCal, m_userCal);
    Profile::WriteInt(kComms, kFactoryCal, m_factoryCal);
    // A tolerance typed over the list names no choice: the stored one stays.
    const int tolerance = prefs::SelectedIndex(m_tolerance);
    // Only a selected item is written; a tolerance typed over the list keeps the stored one.
    if (tolerance >= 0)
        Profile::WriteInt(kComms, kTolerance, tolerance);
}
