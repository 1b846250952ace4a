#include "app/prefs/PrefsComms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/prefs/PrefsHost.h"
#include "app/prefs/PrefsRules.h"
#include "app/prefs/PrefsSheet.h"
#include "app/prefs/PrefsWidgets.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

const QString kSection = QStringLiteral("Communications");
const QString kLinkType = QStringLiteral("Quorel Type");
const QString kTypeAPort = QStringLiteral("TypeA COM: Port");
const QString kK7Port = QStringLiteral("Win95 COM: Port");
const QString kLinkPosition = QStringLiteral("Link Position");
const QString kConnectionLog = QStringLiteral("Connection log");
constexpr int kLinkTypeDefault = 2;
constexpr int kTypeAPortDefault = 1;
constexpr int kK7PortDefault = 5;
constexpr int kHelpTopic = 13; // communications preferences

using prefs::WithControlId;

QString comText(int port)
{
    return QStringLiteral("COM%1").arg(port);
}

void setRadio(QRadioButton* button, bool checked)
{
    // A radio of an exclusive group cannot be cleared on its own.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
}

} // namespace

CPrefsComms::CPrefsComms(PrefsHost& host)
    : CPropertyPage(140, TranslateText(QStringLiteral("Communications"))), m_host(host)
{
    m_linkGroup = WithControlId(new QGroupBox(QStringLiteral("Type of Quorel in use"), this), 1332);
    m_linkK7 = WithControlId(new QRadioButton(m_linkGroup), 1327);
    m_linkTypeA = WithControlId(new QRadioButton(m_linkGroup), 1328);
    auto* linkLayout = new QVBoxLayout(m_linkGroup);
    linkLayout->addWidget(m_linkK7);
    linkLayout->addWidget(m_linkTypeA);

    m_typeAGroup = WithControlId(new QGroupBox(this), 1322);
    m_typeACaptionLabel = WithControlId(new QLabel(QStringLiteral("COM Port"), m_typeAGroup), 1324);
    m_typeACaptionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_typeAPorts = WithControlId(new QComboBox(m_typeAGroup), 1566);
    m_typeAPorts->setEditable(true);
    m_typeAPorts->setInsertPolicy(QComboBox::NoInsert);
    m_autoDetect = WithControlId(new QPushButton(QStringLiteral("Auto Detect"), m_typeAGroup), 1530);
    auto* typeALayout = new QGridLayout(m_typeAGroup);
    typeALayout->addWidget(m_typeACaptionLabel, 0, 0);
    typeALayout->addWidget(m_typeAPorts, 0, 1);
    typeALayout->addWidget(m_autoDetect, 1, 0);

    m_k7Group = WithControlId(new QGroupBox(QStringLiteral("Quorel Type K7"), this), 1321);
    m_k7CaptionLabel =
        WithControlId(new QLabel(QStringLiteral("Windows 95/98/Me COM Port"), m_k7Group), 1276);
    m_k7CaptionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_k7Ports = WithControlId(new QComboBox(m_k7Group), 1567);
    auto* k7Layout = new QGridLayout(m_k7Group);
    k7Layout->addWidget(m_k7CaptionLabel, 0, 0);
    k7Layout->addWidget(m_k7Ports, 0, 1);

    m_barGroup = WithControlId(new QGroupBox(QStringLiteral("Link Status Position"), this), 1331);
    m_top = WithControlId(new QRadioButton(QStringLiteral("Top"), m_barGroup), 1094);
    m_bottom = WithControlId(new QRadioButton(QStringLiteral("Bottom"), m_barGroup), 1095);
    auto* barLayout = new QVBoxLayout(m_barGroup);
    barLayout->addWidget(m_top);
    barLayout->addWidget(m_bottom);

    m_connectionLogBox = WithControlId(new QCheckBox(QStringLiteral("Create Connection Log"), this), 1576);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_linkGroup, 0, 0);
    layout->addWidget(m_typeAGroup, 0, 1);
    layout->addWidget(m_k7Group, 1, 0);
    layout->addWidget(m_barGroup, 1, 1);
    layout->addWidget(m_connectionLogBox, 2, 0);
    layout->setRowStretch(3, 1);

    connect(m_autoDetect, &QPushButton::clicked, this, [this] { OnAutoDetect(); });
    connect(m_connectionLogBox, &QCheckBox::clicked, this, [this] { OnConnectionLogClicked(); });

    m_barPosition = Profile::GetInt(kSection, kLinkPosition, 0);
    m_k7Caption = TranslateText(QStringLiteral("Virtual Communication Port"));
    m_typeACaption = TranslateText(QStringLiteral("Communication Port"));
    m_linkType = Profile::GetInt(kSection, kLinkType, kLinkTypeDefault);
}

void CPrefsComms::putValues()
{
    setRadio(m_top, m_barPosition == 0);
    setRadio(m_bottom, m_barPosition == 1);
    m_k7CaptionLabel->setText(m_k7Caption);
    m_typeACaptionLabel->setText(m_typeACaption);
    m_connectionLogBox->setChecked(m_connectionLog != 0);
    // Only 1 and 2 tick a button; any other stored type (3, Bluetooth) ticks neither.
    setRadio(m_linkTypeA, m_linkType == 1);
    setRadio(m_linkK7, m_linkType == 2);
}

void CPrefsComms::takeValues()
{
    if (m_top->isChecked())
        m_barPosition = 0;
    else if (m_bottom->isChecked())
        m_barPosition = 1;
    m_connectionLog = m_connectionLogBox->isChecked() ? 1 : 0;
    if (m_linkTypeA->isChecked())
        m_linkType = 1;
    else if (m_linkK7->isChecked())
        m_linkType = 2;
}

void CPrefsComms::FillPortLists()
{
    m_typeAPorts->clear();
    m_k7Ports->clear();
    for (int n = 0; n <= 254; ++n) {
        if (!m_host.IsComPortPresent(n))
            continue;
        prefs::InsertSorted(m_typeAPorts, comText(n));
        prefs::InsertSorted(m_k7Ports, comText(n));
    }
}

void CPrefsComms::OnInitDialog()
{
    putValues();
    m_host.ApplyLanguageFont(this);
    FillPortLists();
    if (prefs::IsEastAsianLanguage(GetLanguageNumber())) {
        m_k7Group->hide();
        m_k7Ports->hide();
        m_k7CaptionLabel->hide();
    }
    m_typeAPorts->setCurrentIndex(m_typeAPorts->count() > 0 ? 0 : -1);
    m_typeAPorts->setEditText(comText(Profile::GetInt(kSection, kTypeAPort, kTypeAPortDefault)));
    prefs::SetListText(m_k7Ports, comText(Profile::GetInt(kSection, kK7Port, kK7PortDefault)));
    m_connectionLog = Profile::GetInt(kSection, kConnectionLog, 0);
    if (m_host.IsNtFamily()) {
        // The K7 port of the Windows 95/98/Me family: no such system here, so the whole group is greyed.
        m_k7Ports->setEnabled(false);
        m_k7CaptionLabel->setEnabled(false);
        m_k7Group->setEnabled(false);
    }
    putValues();
}

void CPrefsComms::OnSetActive()
{
    TranslateTexts();
    m_host.SetHelpTopic(kHelpTopic);
}

void CPrefsComms::TranslateTexts()
{
    m_linkGroup->setTitle(TranslateText(QStringLiteral("Type of Quorel in use")));
    m_barGroup->setTitle(TranslateText(QStringLiteral("Location of Communications Status Bar")));
    m_k7Group->setTitle(TranslateText(QStringLiteral("Quorel Type K7 - Windows 98/Me Only")));
    const QString typeAFamily = TranslateText(QStringLiteral("Quorel Type ABCD"));
    m_typeAGroup->setTitle(typeAFamily);
    m_linkTypeA->setText(typeAFamily);
    m_linkK7->setText(TranslateText(QStringLiteral("Quorel Type K7 or Tlm")));
    m_top->setText(TranslateText(QStringLiteral("Top")));
    m_bottom->setText(TranslateText(QStringLiteral("Bottom")));
    m_connectionLogBox->setText(TranslateText(QStringLiteral("Create Connection Log")));
    m_autoDetect->setText(TranslateText(QStringLiteral("Auto Detect")));
}

void CPrefsComms::OnAutoDetect()
{
    const QString caption = QStringLiteral("Trelvix");
    if (m_host.IsUnitConnected()) {
        Prompt::current().warning(TranslateText(QStringLiteral("Unit already connected")), caption);
        return;
    }
    // The link in use is the page's link type as last stored, not a button ticked since: the search
    // must run on the serial comms object.
    const int linkInUse = m_linkType;
    takeValues();
    if (linkInUse != 1) {
        m_linkType = 1;
        Profile::WriteInt(kSection, kLinkType, 1);
        m_host.CreateComms(1);
    }
    Prompt::current().information(TranslateText(QStringLiteral("Please place Quorel unit into IrDC mode")),
                                  caption);
    m_host.Wait(500);
    if (m_host.IsUnitConnected()) {
        Prompt::current().stop(TranslateText(QStringLiteral("Unit already connected")), caption);
        return;
    }
    const int port = m_host.SearchPort();
    if (port != 0) {
        m_portNotDetected = 0;
        m_typeAPorts->setCurrentIndex(-1);
        m_typeAPorts->setEditText(comText(port));
    }
    putValues();
}

void CPrefsComms::OnConnectionLogClicked()
{
    if (!m_connectionLogBox->isChecked()) {
        // Unticking only turns the next run's log off again: no restart needed.
        m_connectionLog = 0;
        Profile::WriteInt(kSection, kConnectionLog, 0);
        return;
    }
    const QString text = TranslateText(QStringLiteral("This option will restart your program and create a "
                                                      "connection log for connection debugging purposes.")) +
                         QStringLiteral("\r\n") + TranslateText(QStringLiteral("Do you wish to continue?"));
    if (Prompt::current().yesNo(text, QStringLiteral("Trelvix"), Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return; // the box stays ticked; OK stores it
    m_connectionLog = 1;
    Profile::WriteInt(kSection, kConnectionLog, 1);
    if (auto* sheet = qobject_cast<CPrefsSheet*>(Sheet()))
        sheet->EndForRestart();
    else
        m_host.SetRestart(true);
}

void CPrefsComms::OnOK()
{
    takeValues();
    const int typeAPort = prefs::PortFromText(m_typeAPorts->currentText());
    const int k7Port = prefs::PortFromText(m_k7Ports->currentText());
    const bool k7Changed = k7Port != Profile::GetInt(kSection, kK7Port, kK7PortDefault);
    const bool typeAChanged = typeAPort != Profile::GetInt(kSection, kTypeAPort, kTypeAPortDefault);

    Profile::WriteInt(kSection, kK7Port, k7Port);
    Profile::WriteInt(kSection, kTypeAPort, typeAPort);
    Profile::WriteInt(kSection, kConnectionLog, m_connectionLog);

    if (Profile::GetInt(kSection, kLinkPosition, 0) != m_barPosition) {
        Profile::WriteInt(kSection, kLinkPosition, m_barPosition);
        m_host.RedockCommsBar(m_barPosition);
    }

    // Neither link button ticked (a stored Bluetooth link, type 3): the stored type stays.
    const int ticked = m_linkTypeA->isChecked() ? 1 : m_linkK7->isChecked() ? 2 : 0;
    if (ticked != 0 && ticked != Profile::GetInt(kSection, kLinkType, kLinkTypeDefault)) {
        Profile::WriteInt(kSection, kLinkType, ticked);
        m_host.CreateComms(ticked);
    } else if (ticked == 1 && typeAChanged && m_portNotDetected == 1) {
        m_host.ReopenPort(typeAPort);
    } else if (ticked == 2 && k7Changed) {
        m_host.ReopenPort(k7Port);
    }
}
