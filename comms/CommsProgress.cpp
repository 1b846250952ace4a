#include "comms/CommsProgress.h"

#include <algorithm>

#include "controls/ControlId.h"
#include "tables/AppMessages.h"

CCommsProgress::CCommsProgress(QWidget* parent) : QProgressBar(parent)
{
    SetControlId(this, 1227);
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void CCommsProgress::SetMirrorWindow(QObject* mirror)
{
    m_mirror = mirror;
}

void CCommsProgress::SetPos(int pos)
{
    if (m_mirror)
        SendRegisteredMessage(m_mirror, msg::UpdateProgress, WPARAM_T(LPARAM_T(pos)), 0);
    setValue(std::clamp(pos, minimum(), maximum()));
}

void CCommsProgress::SetRange(std::int16_t low, std::int16_t high)
{
    if (m_mirror)
        SendRegisteredMessage(m_mirror, msg::RangeProgress, WPARAM_T(LPARAM_T(low)), LPARAM_T(high));
    setRange(low, std::max(low, high));
}

void CCommsProgress::StepIt()
{
    int next = value() + m_step;
    if (next > maximum())
        next = minimum();
    setValue(std::clamp(next, minimum(), maximum()));
    if (m_mirror)
        SendRegisteredMessage(m_mirror, msg::UpdateProgress, WPARAM_T(LPARAM_T(value())), 0);
}
