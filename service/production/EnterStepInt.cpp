/*
 * A dialog for the five linearisation step intervals. The constructor loads the stored seconds
 * into minute and second boxes, and accept() turns the boxes back into seconds, stores them and
 * accepts the dialog. AskStepIntervals runs the dialog modally and returns the intervals only
 * after OK.
 */
#include "service/production/EnterStepInt.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "service/production/LinearProfile.h"
#include "service/production/LinearRules.h"
#include "tables/Translation.h"

namespace {
QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QLineEdit* numberBox(QWidget* parent, int id, int value)
{
    auto* box = new QLineEdit(QString::number(value), parent);
    SetControlId(box, id);
    // The validator limits each box to whole numbers from 0 to 9999, and an empty box's text
    // converts to 0 on OK.
    box->setValidator(new QIntValidator(0, 9999, box));
    box->setMaximumWidth(70);
    return box;
}
} // namespace

CEnterStepInt::CEnterStepInt(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    setWindowTitle(T("Enter the Linearisation Step Interval"));
    m_stepIntervals = linear::StoredStepIntervals();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(T("Minutes"), this), 0, 1);
    grid->addWidget(new QLabel(T("Seconds"), this), 0, 2);
    for (int k = 0; k < 5; ++k) {
        // Stored seconds are split into minutes and seconds, so 185 shows as 3 and 5.
        const int s = m_stepIntervals[std::size_t(k)];
        grid->addWidget(new QLabel(T("Step Interval") + QStringLiteral(" %1").arg(k + 1), this), k + 1, 0);
        m_minutes[std::size_t(k)] = numberBox(this, kMinuteIds[std::size_t(k)], s / 60);
        m_seconds[std::size_t(k)] = numberBox(this, kSecondIds[std::size_t(k)], s % 60);
        grid->addWidget(m_minutes[std::size_t(k)], k + 1, 1);
        grid->addWidget(m_seconds[std::size_t(k)], k + 1, 2);
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(T("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(T("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CEnterStepInt::accept()
{
    // The values are stored before QDialog::accept(), so a caller reading StepIntervals() after
    // exec() sees what was typed and the profile already holds it.
    for (int k = 0; k < 5; ++k)
        m_stepIntervals[std::size_t(k)] = linear::IntervalSeconds(m_minutes[std::size_t(k)]->text().toInt(),
                                                                  m_seconds[std::size_t(k)]->text().toInt());
    linear::StoreStepIntervals(m_stepIntervals);
    QDialog::accept();
}

namespace production {
std::optional<std::array<int, 5>> AskStepIntervals(QWidget* parent)
{
    CEnterStepInt dialog(parent);
    // Any result other than Accepted, including closing the window, gives no intervals.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.StepIntervals();
}
} // namespace production
