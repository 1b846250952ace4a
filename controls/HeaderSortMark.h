#pragma once
// The sort mark of a list's column headers: the header of `column` shows bitmap 403 (ascending) or
// 404 (descending) and every other header none. The toolkit's own sort indicator is hidden, so the
// mark looks the same in every style.

class QHeaderView;

void ShowHeaderSortMark(QHeaderView* header, int column, bool ascending);
// The id of the mark that header `column` shows now (403 or 404), 0 when none (tests read it).
int HeaderSortMark(const QHeaderView* header, int column);
