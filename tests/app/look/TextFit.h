#pragma once
// Texts that their widgets cut: a label, a push button, a check box, a radio button or a group box
// title narrower than its text, a header section narrower than its heading, and the cells of the
// columns named as date columns narrower than their texts. Only widgets shown (or to be shown) with
// the window count.

#include <map>
#include <set>
#include <vector>

#include <QString>

class QAbstractItemView;
class QWidget;

struct CutText
{
    QString where; // the widget's class and object name or control id
    QString text;
    int need = 0; // pixels the text takes
    int have = 0; // pixels the widget gives it
};

// `dateColumns`: per item view, the columns whose every cell must show whole.
std::vector<CutText> CutTexts(QWidget* window,
                              const std::map<const QAbstractItemView*, std::set<int>>& dateColumns = {});
QString Describe(const std::vector<CutText>& cuts);
