// The program as it is built: the chart, graph and print code in the chart module beside it, loaded
// the first time a session is opened. This test program is linked as the program is (without those
// layers) and loads the built module: a session window, a graph printout and a tabulated printout
// through it, and the program's executable needing neither QCustomPlot nor Qt's printing.
#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/ChartModule.h"
#include "tests/app/InstalledFiles.h"

namespace {

QString testRoot()
{
    return qEnvironmentVariable("TRELVIX_TEST_ROOT");
}

// The shared objects a file needs (readelf -d).
QStringList Needed(const QString& file)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
    EXPECT_TRUE(readelf.waitForFinished(30000));
    QStringList needed;
    for (const QString& line :
         QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("(NEEDED)")))
            continue;
        const qsizetype open = line.indexOf(QLatin1Char('[')), close = line.lastIndexOf(QLatin1Char(']'));
        needed << line.mid(open + 1, close - open - 1);
    }
    return needed;
}

bool Mapped(const QString& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name.toUtf8());
}

// The tests' PDF printer (PdfPrinterPlugin.cpp), loaded over the chart module.
struct PdfPlugin
{
    void* (*make)(const QString&) = nullptr;
    void (*drop)(void*) = nullptr;
    bool (*ink)(const QString&, int, double&, double&) = nullptr;
    QString (*text)(const QString&) = nullptr;
    QString (*listFaults)(const QString&) = nullptr;

    bool Load()
    {
        // The module was loaded for this process alone; its symbols go global for the plugin to find.
        const QByteArray module = QByteArray(TRELVIX_APP_DIR) + "/libtrelvix-charts.so";
        if (!dlopen(module.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL))
            return false;
        void* plugin = dlopen(TRELVIX_PDF_PLUGIN, RTLD_NOW);
        if (!plugin) {
            ADD_FAILURE() << dlerror();
            return false;
        }
        make = reinterpret_cast<decltype(make)>(dlsym(plugin, "trelvix_test_pdf_printer"));
        drop = reinterpret_cast<decltype(drop)>(dlsym(plugin, "trelvix_test_drop_pdf_printer"));
        ink = reinterpret_cast<decltype(ink)>(dlsym(plugin, "trelvix_test_pdf_ink"));
        text = reinterpret_cast<decltype(text)>(dlsym(plugin, "trelvix_test_pdf_text"));
        listFaults = reinterpret_cast<decltype(listFaults)>(dlsym(plugin, "trelvix_test_list_page_faults"));
        return make && drop && ink && text && listFaults;
    }
};

class ProgramBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::UseFile(testRoot() + QStringLiteral("/program-build.ini"));
        InstallShippedFiles(testRoot() + QStringLiteral("/install"));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        SetChartModuleFolder(QStringLiteral(TRELVIX_APP_DIR));
        app = CTrelvixApp::theApp();
        app->SetRestart(false);
        app->SetPortEnumerator([] { return QList<SerialPortEntry>{}; });
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override { app->ExitInstance(); }

    CTrelvixApp* app = nullptr;
    ScriptedPrompt prompt;
};

} // namespace

TEST(ProgramBuild, TheProgramNeedsNeitherQCustomPlotNorPrinting)
{
    struct Case
    {
        const char* file;
        bool needsChartLibraries;
    };
    const Case cases[] = {
        {TRELVIX_EXE, false},
        {TRELVIX_APP_DIR "/libtrelvix-charts.so", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QStringList needed = Needed(QString::fromLocal8Bit(c.file));
        ASSERT_FALSE(needed.isEmpty());
        for (const char* library : {"libQCustomPlotQt6", "libQt6PrintSupport"}) {
            EXPECT_EQ(!needed.filter(QLatin1String(library)).isEmpty(), c.needsChartLibraries)
                << library << " in " << needed.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// The symbols a file defines itself (nm -D --defined-only), strong ones (code and data) only.
QSet<QString> StrongSymbols(const QString& file)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), file});
    EXPECT_TRUE(nm.waitForFinished(30000));
    QSet<QString> symbols;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The linker's own markers of a file's sections are in every file.
        static const QSet<QString> markers{QStringLiteral("_edata"), QStringLiteral("_end"),
                                           QStringLiteral("__bss_start")};
        if (fields.size() == 3 && QStringLiteral("TDBR").contains(fields[1]) && !markers.contains(fields[2]))
            symbols.insert(fields[2]);
    }
    return symbols;
}

// The module holds no copy of the program's own code or data (its profile, its tables, its
// singletons): it uses the program's, so there is one of each.
TEST(ProgramBuild, TheModuleDefinesNothingTheProgramDefines)
{
    const QSet<QString> program = StrongSymbols(QStringLiteral(TRELVIX_EXE));
    const QSet<QString> module = StrongSymbols(QStringLiteral(TRELVIX_APP_DIR "/libtrelvix-charts.so"));
    ASSERT_FALSE(program.isEmpty());
    ASSERT_GT(module.size(), 1000);
    const QSet<QString> both = QSet<QString>(program).intersect(module);
    EXPECT_TRUE(both.isEmpty()) << QStringList(both.values()).join(QLatin1Char(' ')).toStdString();
}

TEST_F(ProgramBuildTest, ASessionWindowAndItsPrintoutsLoadTheChartModule)
{
    // The start page alone maps none of it.
    for (const char* library : {"libtrelvix-charts.so", "libQCustomPlotQt6", "libQt6PrintSupport"})
        EXPECT_FALSE(Mapped(QLatin1String(library))) << library << " mapped at start";

    const QString path = testRoot() + QStringLiteral("/survey.qrg");
    ASSERT_EQ(QProcess::execute(QStringLiteral(TRELVIX_WRITE_SESSION), {path}), 0);
    ASSERT_TRUE(app->OpenFileByType(path));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt.calls().empty());
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ASSERT_EQ(app->GraphViews().size(), 1);
    QWidget* view = app->GraphViews().front();
    EXPECT_STREQ(view->metaObject()->className(), "CGraphView");
    EXPECT_TRUE(Mapped(QStringLiteral("libtrelvix-charts.so")));
    EXPECT_TRUE(Mapped(QStringLiteral("libQCustomPlotQt6")));

    PdfPlugin pdf;
    ASSERT_TRUE(pdf.Load());
    CMainFrame* frame = app->GetMainFrame();
    frame->MdiArea()->setActiveSubWindow(app->LastGraphFrame());
    QTemporaryDir dir;

    // Print Graph: the default printer, a page with the three traces drawn across it.
    const QString graphPdf = dir.filePath(QStringLiteral("graph.pdf"));
    void* source = pdf.make(graphPdf);
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_PRINT_GRAPH));
    pdf.drop(source);
    double widthShare = 0.0, heightShare = 0.0;
    ASSERT_TRUE(pdf.ink(graphPdf, 1, widthShare, heightShare));
    EXPECT_GE(widthShare, 0.6);
    EXPECT_GE(heightShare, 0.3);

    // The tabulated view, printed from its own Print button.
    const QString tablePdf = dir.filePath(QStringLiteral("table.pdf"));
    source = pdf.make(tablePdf);
    bool printed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* sheet = QApplication::activeModalWidget();
        if (!sheet || qstrcmp(sheet->metaObject()->className(), "CSpreadSheet") != 0)
            return;
        poll.stop();
        if (auto* print = qobject_cast<QAbstractButton*>(FindControl(sheet, 1001))) { // IDC_PRINT
            print->click();
            printed = true;
        }
        QMetaObject::invokeMethod(sheet, "reject", Qt::QueuedConnection);
    });
    poll.start(20);
    ASSERT_TRUE(frame->OnCommand(cmd::ID_VIEW_TABULATED));
    pdf.drop(source);
    ASSERT_TRUE(printed);
    const QString text = pdf.text(tablePdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Channel 1"))) << text.toStdString();
    EXPECT_EQ(pdf.listFaults(tablePdf), QString());
    EXPECT_TRUE(prompt.calls().empty());
}

// A module that does not match the program (left from another build) is refused as it is loaded,
// naming what it misses: the session opens no window and the program goes on, where a module bound
// symbol by symbol would end the program at its first call.
TEST_F(ProgramBuildTest, AChartModuleOfAnotherBuildIsRefusedAsItIsLoaded)
{
    const QString path = testRoot() + QStringLiteral("/other-build.qrg");
    ASSERT_EQ(QProcess::execute(QStringLiteral(TRELVIX_WRITE_SESSION), {path}), 0);
    SetChartModuleFolder(QStringLiteral(TRELVIX_MISMATCHED_MODULE_DIR));
    app->OpenFileByType(path);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->GraphDocumentCount(), 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    const QString told = prompt.calls().front().text;
    EXPECT_TRUE(told.contains(QLatin1String("trelvix_function_of_another_build"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Reinstall the program."))) << told.toStdString();
}
