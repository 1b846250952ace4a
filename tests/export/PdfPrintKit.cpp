#include "tests/export/PdfPrintKit.h"

#include <algorithm>
#include <cstdlib>

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include "export/PrintInfo.h"

std::unique_ptr<QPrinter> PdfPrinterSource::ChoosePrinter(QWidget*, CPrintInfo& info)
{
    ++asked;
    if (cancel)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_path);
    if (fromPage > 0) {
        info.fromPage = fromPage;
        info.toPage = toPage;
    }
    return printer;
}

std::unique_ptr<QPrinter> PdfPrinterSource::DefaultPrinter()
{
    if (!hasDefault)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_path);
    return printer;
}

std::unique_ptr<QTableView> MakeReportList(const QStringList& titles, const QList<QStringList>& rows,
                                           int width)
{
    auto view = std::make_unique<QTableView>();
    auto* model = new QStandardItemModel(int(rows.size()), int(titles.size()), view.get());
    model->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < titles.size(); ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    }
    view->setModel(model);
    for (int c = 0; c < titles.size(); ++c)
        view->horizontalHeader()->resizeSection(c, width);
    return view;
}

namespace {

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString InfoField(const QString& path, const QString& field)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

QString PdfText(const QString& path)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString PdfPageText(const QString& path, int page)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

int PdfPages(const QString& path)
{
    return InfoField(path, QStringLiteral("Pages")).toInt();
}

QString PdfTitle(const QString& path)
{
    return InfoField(path, QStringLiteral("Title"));
}

PdfPageWords PdfWords(const QString& path, int page)
{
    const QString html = Run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    PdfPageWords out;
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    if (const auto m = pageRe.match(html); m.hasMatch())
        out.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" "
                                                   "xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        out.words.push_back({text, QRectF(topLeft, bottomRight)});
    }
    return out;
}

QImage PdfPageImage(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), path, prefix});
    p.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

Ink FindInk(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match,
            const std::vector<QRect>& masks)
{
    Ink ink;
    const QRect a = area.intersected(image.rect());
    if (a.isEmpty())
        return ink;
    // Which pixels match, outside the masks.
    std::vector<char> hit(std::size_t(a.width()) * std::size_t(a.height()), 0);
    std::vector<int> rowCount(std::size_t(a.height()), 0), columnCount(std::size_t(a.width()), 0);
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(a.top() + y));
        for (int x = 0; x < a.width(); ++x) {
            const QPoint at(a.left() + x, a.top() + y);
            if (!match(line[at.x()]))
                continue;
            bool masked = false;
            for (const QRect& m : masks)
                masked = masked || m.contains(at);
            if (masked)
                continue;
            hit[std::size_t(y) * std::size_t(a.width()) + std::size_t(x)] = 1;
            ++rowCount[std::size_t(y)];
            ++columnCount[std::size_t(x)];
        }
    }
    // Straight lines (mostly ink across the area) are not what is looked for.
    constexpr int kBins = 50;
    std::vector<char> bins(kBins, 0);
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < a.height(); ++y) {
        if (rowCount[std::size_t(y)] > a.width() * 2 / 5)
            continue;
        for (int x = 0; x < a.width(); ++x) {
            if (!hit[std::size_t(y) * std::size_t(a.width()) + std::size_t(x)] ||
                columnCount[std::size_t(x)] > a.height() * 2 / 5)
                continue;
            ++ink.pixels;
            bins[std::size_t(std::min(kBins - 1, x * kBins / a.width()))] = 1;
            top = top < 0 ? y : top;
            bottom = y;
            left = left < 0 ? x : std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (ink.pixels == 0)
        return ink;
    ink.widthShare = double(std::count(bins.begin(), bins.end(), 1)) / kBins;
    ink.heightShare = double(bottom - top) / double(a.height());
    ink.bounds = QRect(QPoint(a.left() + left, a.top() + top), QPoint(a.left() + right, a.top() + bottom));
    return ink;
}

std::function<bool(QRgb)> NearColour(const QColor& colour, int tolerance)
{
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    return [=](QRgb p) {
        return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
               std::abs(qBlue(p) - b) <= tolerance;
    };
}

std::function<bool(QRgb)> SameHue(const QColor& colour, int degrees)
{
    const int hue = colour.hsvHue();
    return [=](QRgb p) {
        const QColor c = QColor::fromRgb(p);
        const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
        if (spread < 30 || c.hsvHue() < 0 || hue < 0)
            return false;
        const int d = std::abs(c.hsvHue() - hue);
        return std::min(d, 360 - d) <= degrees;
    };
}

bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool IsInk(QRgb pixel)
{
    return qRed(pixel) < 245 || qGreen(pixel) < 245 || qBlue(pixel) < 245;
}

QRect InkBounds(const QImage& image, const QRect& area)
{
    const QRect a = area.intersected(image.rect());
    QRect bounds;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = a.left(); x <= a.right(); ++x)
            if (IsInk(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

std::vector<QRect> WordMasks(const std::vector<PdfWord>& words, int dpi, int grow)
{
    std::vector<QRect> out;
    const double scale = dpi / 72.0;
    for (const PdfWord& w : words) {
        const QRectF r(w.box.left() * scale, w.box.top() * scale, w.box.width() * scale,
                       w.box.height() * scale);
        out.push_back(r.toAlignedRect().adjusted(-grow, -grow, grow, grow));
    }
    return out;
}

QRectF PageLook::Inside(double millimetres) const
{
    const double m = millimetres * 72.0 / 25.4 - 0.5;
    return QRectF(QPointF(0, 0), size).adjusted(m, m, -m, -m);
}

double PageLook::HeightOf(const QString& text) const
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return w.box.height();
    return 0.0;
}

PageLook LookAtPage(const QString& path, int page, int dpi)
{
    PdfPageWords words = PdfWords(path, page);
    PageLook look;
    look.size = words.size;
    look.words = std::move(words.words);
    const QImage image = PdfPageImage(path, page, dpi);
    const QRect ink = InkBounds(image, image.rect());
    if (!ink.isEmpty()) {
        const double scale = 72.0 / dpi;
        look.ink = QRectF(ink.x() * scale, ink.y() * scale, (ink.width()) * scale, (ink.height()) * scale);
    }
    return look;
}

QString ListPageFaults(const QString& path, const QString& name)
{
    QStringList faults;
    const int pages = PdfPages(path);
    if (pages <= 0)
        return QStringLiteral("no pages");
    const QString shots = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
    for (int page = 1; page <= pages; ++page) {
        const PageLook look = LookAtPage(path, page);
        if (!shots.isEmpty() && !name.isEmpty())
            PdfPageImage(path, page).save(QStringLiteral("%1/%2-page-%3.png").arg(shots, name).arg(page));
        const QString at = QStringLiteral("page %1: ").arg(page);
        if (look.words.empty()) {
            faults << at + QStringLiteral("no text");
            continue;
        }
        const QRectF inside = look.Inside(10.0);
        if (!inside.contains(look.ink))
            faults << at + QStringLiteral("ink from %1,%2 to %3,%4 pt outside the margins")
                              .arg(look.ink.left())
                              .arg(look.ink.top())
                              .arg(look.ink.right())
                              .arg(look.ink.bottom());
        std::vector<double> heights;
        for (const PdfWord& w : look.words) {
            const double h = w.box.height();
            heights.push_back(h);
            if (!inside.contains(w.box))
                faults << at + QStringLiteral("\"%1\" outside the margins").arg(w.text);
            if (h < 5.0 || h > 18.0)
                faults << at + QStringLiteral("\"%1\" %2 pt high").arg(w.text).arg(h);
        }
        std::sort(heights.begin(), heights.end());
        const double median = heights[heights.size() / 2];
        if (median < 7.0 || median > 12.0)
            faults << at + QStringLiteral("rows %1 pt high").arg(median);
        const double header = look.HeightOf(QStringLiteral("Page"));
        if (header > 0.0 && (header < 10.5 || header > 18.0))
            faults << at + QStringLiteral("page header %1 pt high").arg(header);
    }
    return faults.join(QLatin1Char('\n'));
}
