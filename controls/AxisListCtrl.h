#pragma once
// CAxisListCtrl: the axis list of the graph range options: a report-style list that never shows a
// horizontal scroll bar and ignores clicks on its column headers (no sorting, no signal).

#include <QTreeWidget>

class CAxisListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CAxisListCtrl(QWidget* parent = nullptr);
};
