#pragma once
// CPrefsMisc: the "Miscellaneous" page (template 190): the program font and its size (each change
// asks for a restart), the display time of self-closing message boxes, the e-mail program choice,
// the software-update flag, the two calibration warnings and the clock tolerance of the start page.
//
// Profile: "Miscellaneous"/"Main Program Font" (written as soon as the font list changes),
// "Main Program Font Size" (14), "Message Display Time" (1 s), "Show Email Program Selection" (0),
// "Auto Update Software" (0); "Communications"/"User cal warning" (1), "Factory cal warning" (1),
// "Time check tolerence" (0: 30 minutes, n: n hours).
//
// Thread rule: user-interface thread only.

#include "controls/PropertyPage.h"

class CFontCombo;
class PrefsHost;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CPrefsMisc : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CPrefsMisc(PrefsHost& host);

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;

    // Font list 1516 and size list 1518: a new selection.
    void OnFontChanged();
    void OnSizeChanged();

    // The face the page showed at initialisation (an installed stand-in of a missing stored face).
    QString InitialFont() const { return m_initialFont; }

protected:
    void OnInitDialog() override;

private:
    bool takeValues(bool report);
    void storeForRestart();

    PrefsHost& m_host;
    QGroupBox* m_fontGroup;       // 1536
    QGroupBox* m_toleranceGroup;  // 1535
    QGroupBox* m_calGroup;        // 1495
    QComboBox* m_tolerance;       // 1534
    QComboBox* m_sizes;           // 1518
    CFontCombo* m_fonts;          // 1516
    QCheckBox* m_emailBox;        // 1504
    QLineEdit* m_displayTimeEdit; // 1415
    QLabel* m_displayTimeLabel;   // 1510
    QLabel* m_secsLabel;          // 1514
    QLabel* m_fontLabel;          // 1525
    QLabel* m_sizeLabel;          // 1524
    QCheckBox* m_userCalBox;      // 1491
    QCheckBox* m_factoryCalBox;   // 1492
    QLabel* m_toleranceLabel;     // 1560
    QCheckBox* m_updateBox;       // 1599

    int m_emailChoice = 0;
    int m_displayTime = 1;
    int m_userCal = 1;
    int m_factoryCal = 1;
    int m_autoUpdate = 0;
    int m_initialSize = 14;
    QString m_initialFont;
};
