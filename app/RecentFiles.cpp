#include "app/RecentFiles.h"

#include "platform/Profile.h"

namespace recent {

namespace {

QString keyOf(int i)
{
    return QStringLiteral("Recent File %1").arg(i + 1);
}

const QString kSection = QStringLiteral("File");

} // namespace

List Added(const List& list, const QString& path)
{
    for (const QString& entry : list) {
        if (entry == path)
            return list;
    }
    List out = list;
    for (QString& entry : out) {
        if (entry.isEmpty()) {
            entry = path;
            return out;
        }
    }
    for (int i = kCount - 1; i > 0; --i)
        out[std::size_t(i)] = out[std::size_t(i - 1)];
    out[0] = path;
    return out;
}

List Read()
{
    List list;
    for (int i = 0; i < kCount; ++i)
        list[std::size_t(i)] = Profile::GetString(kSection, keyOf(i), QString());
    return list;
}

void Write(const List& list)
{
    for (int i = 0; i < kCount; ++i)
        Profile::WriteString(kSection, keyOf(i), list[std::size_t(i)]);
}

void Add(const QString& path)
{
    const List before = Read();
    const List after = Added(before, path);
    for (int i = 0; i < kCount; ++i) {
        if (after[std::size_t(i)] != before[std::size_t(i)])
            Profile::WriteString(kSection, keyOf(i), after[std::size_t(i)]);
    }
}

} // namespace recent
