#include "params/backup/AbstractBackupSelectionModel.h"

#include <algorithm>

#include "tables/Translation.h"

namespace kestrane::trelvix::config::backup {

CAbstractBackupSelectionModel::CAbstractBackupSelectionModel(FileMan* context, QString fileName,
                                                             QString folder)
    : m_context(context), m_fileName(std::move(fileName)), m_folder(std::move(folder))
{
}

void CAbstractBackupSelectionModel::RemoveCopy(int index)
{
    if (index >= 0 && index < m_copies.size())
        m_copies.removeAt(index);
}

bool CAbstractBackupSelectionModel::IsCopyName(const QString& name)
{
    if (name.size() <= kDatePrefix + 4 || !name.endsWith(QLatin1String(".cfg")))
        return false;
    for (int i = 0; i < kDatePrefix; ++i) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19;
        const QChar c = name[i];
        if (separator ? c != QLatin1Char('_') : !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    if (name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QString CAbstractBackupSelectionModel::CurrentFileName(const QString& copyName)
{
    if (!IsCopyName(copyName))
        return copyName;
    return copyName.mid(kDatePrefix, copyName.size() - kDatePrefix - 4) + QStringLiteral(".fcf");
}

QString CAbstractBackupSelectionModel::ListText(const QString& n)
{
    return TranslateText(QStringLiteral("Backup of %1 made %2/%3/%4 %5:%6:%7"))
        .arg(n.mid(kDatePrefix), n.mid(8, 2), n.mid(5, 2), n.mid(0, 4), n.mid(11, 2), n.mid(14, 2),
             n.mid(17, 2));
}

QStringList CAbstractBackupSelectionModel::SortedCopies(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        if (IsCopyName(n) && !out.contains(n))
            out.push_back(n);
    // The date prefix sorts as text; newest first, then by name.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = QStringView(a).left(kDatePrefix).compare(QStringView(b).left(kDatePrefix));
        return c != 0 ? c > 0 : a < b;
    });
    return out;
}

} // namespace kestrane::trelvix::config::backup
