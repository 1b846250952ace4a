#pragma once
// CSelectButton: a CSXButton that tells its owner which chart it belongs to when pressed (the legend
// buttons of the charts). A left press emits `selectPressed(reportValue)` (in place of the private
// message WM_APP+10 with first word 0 and second word the report value) before the normal button
// press handling, so `clicked` still follows.

#include "controls/SXButton.h"

class CSelectButton : public CSXButton
{
    Q_OBJECT
public:
    explicit CSelectButton(QWidget* parent = nullptr);

    void SetReportValue(int value) { m_reportValue = value; }
    int ReportValue() const { return m_reportValue; }

signals:
    void selectPressed(int reportValue);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_reportValue = 0;
};
