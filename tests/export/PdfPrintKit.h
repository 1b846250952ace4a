#pragma once
// Test helpers for printing: a printer source that prints to a PDF file instead of showing the print
// dialog, report lists built from rows of texts, the PDF read back with pdftotext and pdfinfo, and
// what a page or a picture shows, by its pixels (pages rendered with pdftoppm).

#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "export/PrinterSource.h"

class QTableView;

class PdfPrinterSource : public PrinterSource
{
public:
    explicit PdfPrinterSource(QString path) : m_path(std::move(path)) { m_previous = install(this); }
    ~PdfPrinterSource() override { install(m_previous); }
    std::unique_ptr<QPrinter> ChoosePrinter(QWidget* parent, CPrintInfo& info) override;
    // The same PDF printer as the default one; null when `hasDefault` is false.
    std::unique_ptr<QPrinter> DefaultPrinter() override;

    bool hasDefault = true;
    bool cancel = false; // the print dialog cancelled

    int asked = 0;
    int fromPage = 0; // 0: all pages
    int toPage = 0;

private:
    QString m_path;
    PrinterSource* m_previous = nullptr;
};

// A hidden report list: one column per title (each `width` pixels), one row per entry.
std::unique_ptr<QTableView> MakeReportList(const QStringList& titles, const QList<QStringList>& rows,
                                           int width = 100);

// The PDF's text (pdftotext -layout) and its page count and title (pdfinfo).
QString PdfText(const QString& path);
int PdfPages(const QString& path);
QString PdfTitle(const QString& path);
// Text of page `page` only.
QString PdfPageText(const QString& path, int page);

// ---- What a printed page or a picture shows, by its pixels.

// One word of a PDF page (pdftotext -bbox): its text and box in points from the page's top left.
struct PdfWord
{
    QString text;
    QRectF box;
};
struct PdfPageWords
{
    QSizeF size; // points
    std::vector<PdfWord> words;
};
PdfPageWords PdfWords(const QString& path, int page);
// Page `page` rendered by pdftoppm at `dpi` dots per inch; null when it cannot be rendered.
QImage PdfPageImage(const QString& path, int page, int dpi = 100);

// The ink of one kind in `area` of an image: the pixels `match` accepts outside `masks`, with rows
// and columns that are mostly ink dropped first (axis lines, rules, alarm lines: straight lines,
// not traces). A trace drawn across a chart fills most column bins and spans some of its height.
struct Ink
{
    int pixels = 0;
    double widthShare = 0.0;  // share of the area's 50 column bins holding ink
    double heightShare = 0.0; // (lowest - highest inked row) / area height
    QRect bounds;             // of the ink counted
};
Ink FindInk(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match,
            const std::vector<QRect>& masks = {});
// Close to `colour` in every channel (anti-aliased edges and JPEG noise within `tolerance`).
std::function<bool(QRgb)> NearColour(const QColor& colour, int tolerance = 60);
// Of the hue of a saturated `colour` (within `degrees`), and clearly coloured itself: what survives
// of a thin coloured line in a JPEG picture, whose colours bleed into their neighbours.
std::function<bool(QRgb)> SameHue(const QColor& colour, int degrees = 30);
// Dark grey to black.
bool IsDark(QRgb pixel);
// Anything but white.
bool IsInk(QRgb pixel);
// The bounding box of every non-white pixel of `area`; empty for a blank area.
QRect InkBounds(const QImage& image, const QRect& area);
// The boxes of `words` in pixels of an image of the page rendered at `dpi`, grown by `grow` pixels.
std::vector<QRect> WordMasks(const std::vector<PdfWord>& words, int dpi, int grow = 2);

// A printed page looked at: its words and the box of its ink, in points from the top left.
struct PageLook
{
    QSizeF size;
    std::vector<PdfWord> words;
    QRectF ink; // every non-white pixel; empty for a blank page
    // The page less `millimetres` on every side (with half a point to spare for anti-aliasing).
    QRectF Inside(double millimetres) const;
    // Height of the first word that is `text`; 0 when the page has none.
    double HeightOf(const QString& text) const;
};
PageLook LookAtPage(const QString& path, int page, int dpi = 100);

// What is wrong with the pages of a list printout (the print job's report lists), one line a fault;
// empty when every page shows its content at the size it claims: some text on each page, every word
// and every inked pixel inside the 10 mm margins, no word under 5 or over 18 points high, the rows at
// the table font's size (8 points: most words 7 to 12 points high) and "Page" of the page header at
// the title font's (12 points: 10.5 to 18). Each page is also saved as a PNG into the folder
// TRELVIX_SCREENSHOTS names, when it is set, as `name`-page-N.png.
QString ListPageFaults(const QString& path, const QString& name = QString());
