/*
 * Shows the export date and time patterns as read-only labels and three export switches loaded
 * from the "Export Prefs Key" profile section. The set button runs the date/time format dialog and
 * then reads the patterns again. OK writes only the three switches. The static pattern getters let
 * the export read the same values without opening the dialog.
 */
#include "export/ExportPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/DateTimeFormatDlg.h"
#include "platform/Profile.h"
#include "tables/DateTimeFormat.h"

namespace {

const QString kPrefs = QStringLiteral("Export Prefs Key");
// Both stored patterns and locale fallbacks are cut to this many characters.
constexpr int kMaxPattern = 90;

// A stored value is first cut to 90 characters. When the result is empty, the default QLocale's
// pattern is used instead and is cut the same way.
QString Pattern(const char* key, QString (*fallback)(const QLocale&))
{
    const QString stored = Profile::GetString(kPrefs, QString::fromLatin1(key)).left(kMaxPattern);
    return stored.isEmpty() ? fallback(QLocale()).left(kMaxPattern) : stored;
}

// A missing key reads as 1, so each switch starts checked until it is saved off; any nonzero value
// counts as on.
QCheckBox* Switch(QWidget* parent, const char* text, int id, const char* key)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetControlId(box, id);
    box->setChecked(Profile::GetInt(kPrefs, QString::fromLatin1(key), 1) != 0);
    return box;
}

} // namespace

QString CExportPrefs::DatePattern()
{
    return Pattern("Date Format", &CDateTimeFormat::LocaleDatePattern);
}

QString CExportPrefs::TimePattern()
{
    return Pattern("Time Format", &CDateTimeFormat::LocaleTimePattern);
}

CExportPrefs::CExportPrefs(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export Preferences"));
    auto* patterns = new QGroupBox(QStringLiteral("Date \\ Time"), this);
    m_time = new QLabel(patterns);
    SetControlId(m_time, IDC_TIME_PATTERN);
    m_date = new QLabel(patterns);
    SetControlId(m_date, IDC_DATE_PATTERN);
    for (QLabel* l : {m_time, m_date}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(180);
    }
    auto* set = new QPushButton(QStringLiteral("Set Time Format"), patterns);
    SetControlId(set, IDC_SET_FORMAT);
    auto* grid = new QGridLayout(patterns);
    grid->addWidget(new QLabel(QStringLiteral("Time Format:"), patterns), 0, 0);
    grid->addWidget(m_time, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date Format:"), patterns), 1, 0);
    grid->addWidget(m_date, 1, 1);
    grid->addWidget(set, 2, 1, Qt::AlignRight);

    // The profile keys differ from the label texts: "Include Header Information" is stored under
    // "Export Include Header".
    m_events = Switch(this, "Include Events", IDC_INCLUDE_EVENTS, "Export Include Events");
    m_header = Switch(this, "Include Header Information", IDC_INCLUDE_HEADER, "Export Include Header");
    m_split = Switch(this, "Split Date and Time in separate fields", IDC_SPLIT, "Export Split Date and Time");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(set, &QPushButton::clicked, this, &CExportPrefs::OnDateTimeFormat);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(patterns);
    layout->addWidget(m_events);
    layout->addWidget(m_header);
    layout->addWidget(m_split);
    layout->addWidget(buttons);
    // This runs last because readPatterns writes into the labels, which must already exist.
    readPatterns();
}

void CExportPrefs::readPatterns()
{
    // The fields hold the effective values, the locale's when the profile has none, so an empty
    // profile still shows a pattern.
    datePattern = DatePattern();
    timePattern = TimePattern();
    m_date->setText(datePattern);
    m_time->setText(timePattern);
}

void CExportPrefs::accept()
{
    // Each switch is stored as 1 or 0, the values Switch reads back.
    Profile::WriteInt(kPrefs, QStringLiteral("Export Include Header"), m_header->isChecked() ? 1 : 0);
    Profile::WriteInt(kPrefs, QStringLiteral("Export Include Events"), m_events->isChecked() ? 1 : 0);
    Profile::WriteInt(kPrefs, QStringLiteral("Export Split Date and Time"), m_split->isChecked() ? 1 : 0);
    QDialog::accept();
}

// The format dialog's result is not checked; the patterns are read again in every case, so the
// labels show whatever the profile now holds.
void CExportPrefs::OnDateTimeFormat()
{
    CDateTimeFormatDlg dialog(this);
    dialog.exec();
    readPatterns();
}
