#pragma once
// Reading a test report dialog's list in tests: the value (column 1) of the first row whose label
// (column 0) is `label`, "<none>" when no row has it.

#include <QString>
#include <QStringList>

#include "export/SpreadShtList.h"
#include "service/report/ReportList.h"

inline QString ReportValue(const CSpreadShtList& list, const QString& label)
{
    for (const QStringList& row : ReportList::Rows(list))
        if (row[0] == label)
            return row[1];
    return QStringLiteral("<none>");
}
