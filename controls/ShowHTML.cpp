/*
 * Builds the map dialog in a grid: an instruction across the top, the two labelled coordinate
 * edits, then Display MAP and Cancel side by side. SetLocation only fills the edits and keeps the
 * label. MapAddress and DisplayMap read the edits at call time, so any text the user changed is
 * what gets used. Cancel rejects the dialog, and Display MAP never closes it.
 */
#include "controls/ShowHTML.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/MapAddress.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

CShowHTML::CShowHTML(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    setWindowTitle(TranslateText(QStringLiteral("Locate your Quorel Tlm")));
    auto* grid = new QGridLayout(this);
    auto* instruction = new QLabel(
        TranslateText(QStringLiteral("Press \"Display MAP\" to show the position on a web map.")), this);
    grid->addWidget(instruction, 0, 0, 1, 2);
    auto* latLabel = new QLabel(TranslateText(QStringLiteral("Latitude")), this);
    auto* lonLabel = new QLabel(TranslateText(QStringLiteral("Longitude")), this);
    SetControlId(latLabel, kLatitudeLabel);
    SetControlId(lonLabel, kLongitudeLabel);
    m_latitude = new QLineEdit(this);
    m_longitude = new QLineEdit(this);
    SetControlId(m_latitude, kLatitudeEdit);
    SetControlId(m_longitude, kLongitudeEdit);
    grid->addWidget(latLabel, 1, 0);
    grid->addWidget(lonLabel, 1, 1);
    grid->addWidget(m_latitude, 2, 0);
    grid->addWidget(m_longitude, 2, 1);
    auto* display = new QPushButton(TranslateText(QStringLiteral("Display MAP")), this);
    auto* cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    SetControlId(display, kDisplayMap);
    SetControlId(cancel, kCancel);
    // This is not an auto-default button, so Enter in the dialog does not press it.
    display->setAutoDefault(false);
    grid->addWidget(display, 3, 0);
    grid->addWidget(cancel, 3, 1);
    connect(display, &QPushButton::clicked, this, [this] { DisplayMap(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CShowHTML::SetLocation(const QString& latitudeText, const QString& longitudeText, const QString& label)
{
    m_latitude->setText(latitudeText);
    m_longitude->setText(longitudeText);
    // The label is kept apart from the edits and goes only into the address.
    m_label = label;
}

QString CShowHTML::LatitudeText() const
{
    return m_latitude->text();
}

QString CShowHTML::LongitudeText() const
{
    return m_longitude->text();
}

QUrl CShowHTML::MapAddress() const
{
    return MapAddressFor(m_latitude->text(), m_longitude->text(), m_label);
}

bool CShowHTML::DisplayMap()
{
    const QUrl url = MapAddress();
    // An empty address means MapAddressFor refused the texts: only a warning is shown and no
    // handler is called.
    if (url.isEmpty()) {
        Prompt::current().warning(TranslateText(QStringLiteral("Format error in GPS Co-ordinates")));
        return false;
    }
    // True only when the desktop accepted the address; either way the dialog stays open.
    return QDesktopServices::openUrl(url);
}
