#pragma once
// CConfigBlank: the sheet's "Loading" page (template 248), shown while the parameters are read. Its
// one text (1393) says the configuration is being loaded. Thread rule: user-interface thread only.

#include "controls/PropertyPage.h"

class QLabel;

class CConfigBlank : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 248;
    static constexpr int IDC_TEXT = 1393;

    explicit CConfigBlank(QWidget* parent = nullptr);
    QLabel* Text() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};
