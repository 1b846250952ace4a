// The check that a printout's file holds a whole PDF before it replaces the file the user chose: a PDF
// cut anywhere, or one that lost bytes part of the way (a write the disk refused, later ones taken),
// is refused; the whole file passes.
#include <algorithm>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "export/PrintFileTarget.h"

namespace {

QByteArray SmallPdf(const QString& path)
{
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Gas 1"));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Gas 2"));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PrintFileTarget, OnlyAWholePdfCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray whole = SmallPdf(dir.filePath(QStringLiteral("whole.pdf")));
    ASSERT_GT(whole.size(), 600);
    const qsizetype xref = whole.lastIndexOf("\nxref") + 1;
    ASSERT_GT(xref, 0);
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"whole", whole, true},
        {"empty", QByteArray(), false},
        {"cut at 4 KiB of the buffer", whole.left(std::min<qsizetype>(4096, whole.size() / 2)), false},
        {"cut before %%EOF", whole.left(whole.lastIndexOf("%%EOF")), false},
        {"lost bytes in the middle", whole.left(200) + whole.mid(400), false},
        {"lost bytes just before the cross-references", whole.left(xref - 10) + whole.mid(xref), false},
        {"no startxref", whole.left(xref) + "%%EOF\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("case.pdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        EXPECT_EQ(PdfFileIsWhole(path), c.whole);
    }
    EXPECT_FALSE(PdfFileIsWhole(dir.filePath(QStringLiteral("missing.pdf"))));
}
