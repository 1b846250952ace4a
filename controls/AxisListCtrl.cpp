#include "controls/AxisListCtrl.h"

#include <QHeaderView>

CAxisListCtrl::CAxisListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
}
