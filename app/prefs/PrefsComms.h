#pragma once
// CPrefsComms: the "Communications" page (template 140): the kind of link to the instruments, the COM
// ports of the serial link and the K7 link, where the comms bar docks, Auto Detect of a serial unit
// and the one-shot connection log.
//
// Profile section "Communications": "Quorel Type" (1 serial, 2 infrared link, 3 Bluetooth chosen on
// the comms bar; default 2), "TypeA COM: Port" (1), "Win95 COM: Port" (5), "Link Position" (0 top,
// 1 bottom), "Connection log" (one-shot, read and cleared by the next start).
//
// Thread rule: user-interface thread only.

#include "controls/PropertyPage.h"

class PrefsHost;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CPrefsComms : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CPrefsComms(PrefsHost& host);

    void OnSetActive() override;
    // The page's translated texts (the group titles, the link and port texts), as it shows them.
    void TranslateTexts();
    void OnOK() override;

    // Button 1530.
    void OnAutoDetect();
    // Check box 1576, after its click changed it.
    void OnConnectionLogClicked();

    // Fills the ports of both lists from the host's table (0..254), sorted as text.
    void FillPortLists();

protected:
    void OnInitDialog() override;

private:
    void putValues();  // the bound values into the controls
    void takeValues(); // the controls into the bound values

    PrefsHost& m_host;
    QComboBox* m_k7Ports;          // 1567
    QComboBox* m_typeAPorts;       // 1566
    QGroupBox* m_linkGroup;        // 1332
    QGroupBox* m_barGroup;         // 1331
    QGroupBox* m_typeAGroup;       // 1322
    QGroupBox* m_k7Group;          // 1321
    QRadioButton* m_linkK7;        // 1327: link type 2
    QRadioButton* m_linkTypeA;     // 1328: link type 1
    QRadioButton* m_top;           // 1094
    QRadioButton* m_bottom;        // 1095
    QLabel* m_typeACaptionLabel;   // 1324
    QLabel* m_k7CaptionLabel;      // 1276
    QPushButton* m_autoDetect;     // 1530
    QCheckBox* m_connectionLogBox; // 1576

    int m_barPosition = 0;
    QString m_k7Caption;
    QString m_typeACaption;
    int m_connectionLog = 0;
    int m_linkType = 2;
    int m_portNotDetected = 1;
};
