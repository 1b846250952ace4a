#pragma once
// Control ids: every control of a bar or dialog keeps its numeric id, held as its object name (the
// id in decimal) and as the "controlId" property, so that code and tests find it by id.

#include <QObject>
#include <QString>
#include <QVariant>

inline void SetControlId(QObject* control, int id)
{
    control->setObjectName(QString::number(id));
    control->setProperty("controlId", id);
}

template <typename T> T FindControl(const QObject* parent, int id)
{
    return parent ? parent->findChild<T>(QString::number(id)) : nullptr;
}
