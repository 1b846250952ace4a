/*
 * Edits the date and time patterns kept in the profile. They are loaded at start; each edit
 * re-reads both boxes and formats the current time into the read-only samples; OK writes both
 * patterns back. The m_filling flag stops the boxes' own textChanged signals, raised while the
 * dialog fills them, from re-entering the read-and-refresh path. Restore Local Settings replaces
 * both patterns with the locale's and refreshes.
 */
#include "controls/DateTimeFormatDlg.h"

#include <utility>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "platform/OleDateTime.h"
#include "platform/Profile.h"
#include "tables/DateTimeFormat.h"
#include "tables/Translation.h"

namespace {

// The section and entries are shared by the load in OnInitDialog and the save in accept.
const QString kSection = QStringLiteral("Export Prefs Key");
const QString kDateEntry = QStringLiteral("Date Format");
const QString kTimeEntry = QStringLiteral("Time Format");
const QString kDefaultTimePattern = QStringLiteral("HH:mm:ss");

// Every pattern and sample box is capped at CDateTimeFormat::kMaxText characters.
QLineEdit* MakeEdit(QWidget* parent, int id, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setReadOnly(readOnly);
    edit->setMaxLength(CDateTimeFormat::kMaxText);
    return edit;
}

} // namespace

CDateTimeFormatDlg::CDateTimeFormatDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    setWindowTitle(TranslateText(QStringLiteral("Date/Time Format")));

    auto* layout = new QVBoxLayout(this);

    auto* sampleBox = new QGroupBox(TranslateText(QStringLiteral("Sample")), this);
    auto* sampleForm = new QFormLayout(sampleBox);
    m_timeSampleEdit = MakeEdit(sampleBox, IDC_TIME_SAMPLE, true);
    m_dateSampleEdit = MakeEdit(sampleBox, IDC_DATE_SAMPLE, true);
    sampleForm->addRow(TranslateText(QStringLiteral("Time Sample:")), m_timeSampleEdit);
    sampleForm->addRow(TranslateText(QStringLiteral("Date Sample:")), m_dateSampleEdit);
    layout->addWidget(sampleBox);

    auto* patternForm = new QFormLayout;
    m_timeFormatEdit = MakeEdit(this, IDC_TIME_FORMAT, false);
    m_dateFormatEdit = MakeEdit(this, IDC_DATE_FORMAT, false);
    patternForm->addRow(TranslateText(QStringLiteral("Time Format:")), m_timeFormatEdit);
    patternForm->addRow(TranslateText(QStringLiteral("Date Format:")), m_dateFormatEdit);
    layout->addLayout(patternForm);

    auto* notation = new QGroupBox(TranslateText(QStringLiteral("Time Format Notation")), this);
    auto* notationLayout = new QVBoxLayout(notation);
    for (const char* text : {"h = hour", "m = minute", "s = second", "t = am or pm", "h = 12 hour",
                             "H = 24 hour", "hh, mm, ss = leading zero", "h, m, s = no leading zero"})
        notationLayout->addWidget(new QLabel(TranslateText(QString::fromLatin1(text)), notation));
    layout->addWidget(notation);

    auto* restore = new QPushButton(TranslateText(QStringLiteral("Restore Local Settings")), this);
    SetControlId(restore, IDC_RESTORE_LOCAL);
    // Not auto-default, so Enter in a pattern box triggers OK rather than the restore.
    restore->setAutoDefault(false);
    layout->addWidget(restore);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(TranslateText(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(TranslateText(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    SetControlId(ok, IDOK_ID);
    SetControlId(cancel, IDCANCEL_ID);
    ok->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDateTimeFormatDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDateTimeFormatDlg::reject);
    connect(restore, &QPushButton::clicked, this, &CDateTimeFormatDlg::OnRestoreLocalSettings);
    connect(m_timeFormatEdit, &QLineEdit::textChanged, this, &CDateTimeFormatDlg::OnPatternChanged);
    connect(m_dateFormatEdit, &QLineEdit::textChanged, this, &CDateTimeFormatDlg::OnPatternChanged);

    // Runs after the connections, so filling the boxes raises textChanged, which m_filling then
    // makes OnPatternChanged ignore.
    OnInitDialog();
}

void CDateTimeFormatDlg::OnInitDialog()
{
    // An empty stored date pattern falls back to the locale's, while an empty time pattern falls
    // back to HH:mm:ss.
    m_datePattern = Profile::GetString(kSection, kDateEntry, QString());
    if (m_datePattern.isEmpty())
        m_datePattern = CDateTimeFormat::LocaleDatePattern();
    // The stored time pattern is the one the user edits (never silently replaced by the default).
    m_timePattern = Profile::GetString(kSection, kTimeEntry, QString());
    if (m_timePattern.isEmpty())
        m_timePattern = kDefaultTimePattern;
    RefreshSamples();
}

void CDateTimeFormatDlg::OnPatternChanged()
{
    if (m_filling)
        return;
    // Both patterns are read, though only one box changed, so the members match both boxes.
    ReadControls();
    RefreshSamples();
}

void CDateTimeFormatDlg::OnRestoreLocalSettings()
{
    // Neither the profile nor accept is involved here: the restored patterns reach the boxes
    // through FillControls and are saved only on OK.
    m_datePattern = CDateTimeFormat::LocaleDatePattern();
    m_timePattern = CDateTimeFormat::LocaleTimePattern();
    RefreshSamples();
}

void CDateTimeFormatDlg::RefreshSamples()
{
    // The date text is read before the same object formats the time pattern, for the same moment.
    CDateTimeFormat format;
    format.SetDateTime(OleDateTime::currentTime());
    format.Format(m_datePattern);
    m_dateSample = format.GetText();
    format.Format(m_timePattern);
    m_timeSample = format.GetText();
    FillControls();
}

void CDateTimeFormatDlg::FillControls()
{
    // Set before any setText so that the textChanged it raises returns early in OnPatternChanged.
    m_filling = true;
    // Only a changed text is set back, so the cursor of the box being typed in stays where it is.
    if (m_dateFormatEdit->text() != m_datePattern)
        m_dateFormatEdit->setText(m_datePattern);
    if (m_timeFormatEdit->text() != m_timePattern)
        m_timeFormatEdit->setText(m_timePattern);
    // The samples are always rewritten and refitted, whether or not they changed.
    for (const auto& [edit, text] :
         {std::pair{m_dateSampleEdit, m_dateSample}, {m_timeSampleEdit, m_timeSample}}) {
        edit->setText(text);
        FitSample(edit);
    }
    m_filling = false;
}

void CDateTimeFormatDlg::FitSample(QLineEdit* edit)
{
    // The sample is read whole: its box widens (and the dialog with it) to the text, and a text wider
    // than the screen still shows its beginning rather than its end.
    QStyleOptionFrame option;
    option.initFrom(edit);
    // A fixed 100x20 probe gives the style's frame width whatever the box's real size; if the
    // contents are 94 wide with no margins, chrome is 100 - 94 + 8 = 14, so a text 120 pixels wide
    // needs a minimum width of 134.
    option.rect = QRect(0, 0, 100, 20);
    const QRect inner = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins text = edit->textMargins();
    const int chrome = option.rect.width() - inner.width() + text.left() + text.right() + 8;
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->text()) + chrome);
    edit->setCursorPosition(0);
}

void CDateTimeFormatDlg::ReadControls()
{
    // Taken as typed, with no check: an empty box is saved empty and falls back to a default only
    // when the dialog next opens.
    m_datePattern = m_dateFormatEdit->text();
    m_timePattern = m_timeFormatEdit->text();
}

void CDateTimeFormatDlg::accept()
{
    // Reads the boxes again rather than trusting the members, then writes both entries before
    // closing.
    ReadControls();
    Profile::WriteString(kSection, kDateEntry, m_datePattern);
    Profile::WriteString(kSection, kTimeEntry, m_timePattern);
    QDialog::accept();
}
