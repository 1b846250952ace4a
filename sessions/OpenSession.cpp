#include "sessions/OpenSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>

#include "comms/CommsMsgDlg.h"
#include "controls/ControlId.h"
#include "controls/SXButton.h"
#include "controls/TitleText.h"
#include "data/core/FileMan.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "sessions/SelectorHost.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "tables/DefaultFolders.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

using namespace BrowserRules;

namespace {

const QString kFile = QString::fromLatin1(ProfileDefaults::kFileSection);
const QString kQuickInfo = QStringLiteral("SessionQuickInfoBlock");

// Profile entries of the browser.
const QString kShowQel = QStringLiteral("Show *.qel in file open");
const QString kShowQrg = QStringLiteral("Show *.qrg in file open");
const QString kShowMlg = QStringLiteral("Show *.mlg in file open");
const QString kShowLog = QStringLiteral("Show *.log in file open");
const QString kKeepOpen = QStringLiteral("Keep directory list open");
const QString kSessionInfo = QStringLiteral("Open with session info");
const QString kCurrentFolder = QStringLiteral("current open session directory");
const QString kMaxAge = QStringLiteral("Max age of log to expand");

// The top strip (pixels): the "Goto default" buttons, then "Change Directory" below them.
constexpr int kMargin = 8;
constexpr int kGotoWidth = 240;
constexpr int kStripButtonHeight = 24;

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString AsFolder(QString path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The folder of a file kind: "<kind> Default Directory chosen" picks n, "<kind> Default Directory n"
// holds the folder (default: the data folder's sub-folder).
QString KindFolder(const QString& kind, const QString& subFolder)
{
    const int n = Profile::GetInt(kFile, kind + QStringLiteral(" Default Directory chosen"), 0);
    return AsFolder(Profile::GetString(kFile, kind + QStringLiteral(" Default Directory %1").arg(n),
                                       DefaultFolders::DefaultKindFolder(subFolder)));
}

// A volume's tree image from its file system: network 4, optical 5, RAM 6, else a fixed drive 3.
int VolumeImage(const QByteArray& type)
{
    const QByteArray t = type.toLower();
    if (t.startsWith("nfs") || t == "cifs" || t.startsWith("smb") || t.startsWith("fuse.sshfs") || t == "9p")
        return 4;
    if (t == "iso9660" || t == "udf")
        return 5;
    if (t == "tmpfs" || t == "ramfs")
        return 6;
    return 3;
}

// Tree node pictures (bitmap 212): the theme's folder and drive pictures, the style's where the theme
// has none.
QIcon NodeIcon(int image)
{
    QStyle* s = QApplication::style();
    const auto themed = [](const char* name, const QIcon& fallback) {
        return QIcon::fromTheme(QLatin1String(name), fallback);
    };
    switch (image) {
    case 0:
        return themed("folder-open", s->standardIcon(QStyle::SP_DirOpenIcon));
    case 2:
        return themed("drive-removable-media", s->standardIcon(QStyle::SP_DriveFDIcon));
    case 3:
        return themed("drive-harddisk", s->standardIcon(QStyle::SP_DriveHDIcon));
    case 4:
        return themed("folder-network", s->standardIcon(QStyle::SP_DriveNetIcon));
    case 5:
        return themed("drive-optical", s->standardIcon(QStyle::SP_DriveCDIcon));
    case 6:
        return themed("media-flash", s->standardIcon(QStyle::SP_DriveFDIcon));
    case 10:
        return themed("user-desktop", s->standardIcon(QStyle::SP_DesktopIcon));
    case 15:
        return themed("folder-documents", s->standardIcon(QStyle::SP_DirHomeIcon));
    default:
        return themed("folder", s->standardIcon(QStyle::SP_DirClosedIcon));
    }
}

QString DateColumn(const OleDateTime& t)
{
    return t.isValid() ? CSessionSelector::DateText(t) : QString();
}

} // namespace

COpenSession::COpenSession(SelectorHost* host, QWidget* parent, std::function<QDateTime()> now)
    : QDialog(parent), m_host(host), m_now(std::move(now))
{
    SetControlId(this, IDD);
    setObjectName(QStringLiteral("OpenSession"));
    setMouseTracking(true);
    m_title = new CTitleText(this);
    SetControlId(m_title, IDC_TITLE);
    m_gotoQel = new QPushButton(this);
    SetControlId(m_gotoQel, IDC_GOTO_QEL);
    m_gotoQrg = new QPushButton(this);
    SetControlId(m_gotoQrg, IDC_GOTO_QRG);
    m_gotoMlg = new QPushButton(this);
    SetControlId(m_gotoMlg, IDC_GOTO_MLG);
    m_changeDir = new CSXButton(this);
    SetControlId(m_changeDir, IDC_CHANGE_DIR);
    m_keepOpen = new CSXButton(this);
    SetControlId(m_keepOpen, IDC_KEEP_OPEN);
    m_ok = new QPushButton(this);
    SetControlId(m_ok, IDC_OK);
    m_email = new QPushButton(this);
    SetControlId(m_email, IDC_EMAIL);
    m_cancel = new QPushButton(this);
    SetControlId(m_cancel, IDC_CANCEL);
    m_tree = new QTreeWidget(this);
    SetControlId(m_tree, IDC_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->hide();
    m_keepOpen->hide(); // shown with the folder tree only
    m_list = new CSessionList(this);
    SetControlId(m_list, IDC_LIST);
    m_label = new QLabel(T("Show File Types:"), this);
    SetControlId(m_label, IDC_LABEL);
    m_logBox = new QCheckBox(QStringLiteral("Quorel3 Session Files (*.log)"), this);
    SetControlId(m_logBox, IDC_LOG_BOX);
    m_qrgBox = new QCheckBox(this);
    SetControlId(m_qrgBox, IDC_QRG_BOX);
    m_mlgBox = new QCheckBox(this);
    SetControlId(m_mlgBox, IDC_MLG_BOX);
    m_qelBox = new QCheckBox(this);
    SetControlId(m_qelBox, IDC_QEL_BOX);
    m_infoBox = new QCheckBox(QStringLiteral("Do not display session information  (faster)"), this);
    SetControlId(m_infoBox, IDC_SESSION_INFO);
    m_infoBox->hide();
    // Enter presses "Display" wherever the focus is, as OK; a navigation button takes Enter only while
    // it has the focus itself (a focused push button answers Enter).
    m_ok->setDefault(true);

    connect(m_gotoQel, &QPushButton::clicked, this, [this] { OnGotoDefault(IDC_GOTO_QEL); });
    connect(m_gotoQrg, &QPushButton::clicked, this, [this] { OnGotoDefault(IDC_GOTO_QRG); });
    connect(m_gotoMlg, &QPushButton::clicked, this, [this] { OnGotoDefault(IDC_GOTO_MLG); });
    connect(m_changeDir, &QPushButton::clicked, this, &COpenSession::ToggleFolderTree);
    connect(m_keepOpen, &QPushButton::clicked, this, &COpenSession::OnKeepOpen);
    connect(m_ok, &QPushButton::clicked, this, &COpenSession::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &COpenSession::OnCancel);
    connect(m_email, &QPushButton::clicked, this, &COpenSession::OnEmailSelectedFiles);
    for (QCheckBox* box : {m_qelBox, m_qrgBox, m_mlgBox, m_logBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { OnKindBox(ControlId(box)); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &COpenSession::PopulateFolderNode);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &COpenSession::OnTreeSelChanged);
    connect(m_list, &CSessionList::listClicked, m_list, &CSessionList::ToggleSelectedMarks);
    connect(m_list, &CSessionList::listDoubleClicked, this, &COpenSession::OnListDblClk);
    connect(m_list, &CSessionList::expandRow, this, &COpenSession::OnExpandRow);
    connect(m_list, &CSessionList::collapseRow, this, [this](int row, int) { CollapseRow(row); });
    connect(m_list, &CSessionList::mouseMovedRight, this, &COpenSession::OnMouseMovedAway);
    connect(m_list, &CSessionList::rightPressed, this,
            [this](int row, int x, int y) { OnContextMenu(row, QPoint(x, y)); });
}

COpenSession::~COpenSession() = default;

QDateTime COpenSession::Now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QString COpenSession::GetResultPath(int index) const
{
    return index >= 0 && index < m_resultPaths.size() ? m_resultPaths[index] : QString();
}

int COpenSession::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

// ---- Start

void COpenSession::OnInitDialog()
{
    m_initialised = true;
    m_rows.clear();
    CCommsMsgDlg wait(this, T("Loading Files - Please Wait") + QStringLiteral("..."),
                      QStringLiteral("Trelvix"), false);
    wait.show();

    m_infoBox->setVisible(m_host && m_host->ServiceLevel() == 999);
    const int language = GetLanguageNumber();
    m_logBox->setVisible(!(language == 1 || language == 5 || language == 4));
    setWindowState(windowState() | Qt::WindowMaximized);
    if (m_host)
        m_host->ApplyLanguageFont(this);

    m_gotoQel->setText(T("Goto default qel directory") + QStringLiteral(" ->"));
    m_gotoQrg->setText(T("Goto default qrg directory") + QStringLiteral("  ->"));
    m_gotoMlg->setText(T("Goto default mlg directory") + QStringLiteral(" ->"));
    m_changeDir->setText(T("Change Directory"));
    m_changeDir->SetIcon(308, 16, 12);
    m_ok->setText(T("Display"));
    m_email->setText(T("Email Selected Files"));
    m_cancel->setText(T("Cancel"));
    m_qrgBox->setText(T("Extracted Session Files (*.qrg)"));
    m_mlgBox->setText(T("Modified Session Files(*.mlg)"));
    m_qelBox->setText(T("Raw Log Files(*.qel)"));
    setWindowTitle(T("Open Session"));
    m_keepTreeOpen = Profile::GetInt(kFile, kKeepOpen, 0);
    m_sessionInfo = Profile::GetInt(kFile, kSessionInfo, 1);
    m_infoBox->setChecked(m_sessionInfo != 0);
    m_title->SetTitle(T("Open Session"));
    m_resultPaths.clear();
    m_keepOpen->setText(m_keepTreeOpen ? T("Folders") : T("Push To Keep Open"));
    m_keepOpen->SetIcon(m_keepTreeOpen ? 310 : 309, 16, 16);

    m_qelBox->setChecked(Profile::GetInt(kFile, kShowQel, 1) != 0);
    m_qrgBox->setChecked(Profile::GetInt(kFile, kShowQrg, 1) != 0);
    m_mlgBox->setChecked(Profile::GetInt(kFile, kShowMlg, 1) != 0);
    m_logBox->setChecked(Profile::GetInt(kFile, kShowLog, 1) != 0);
    if (m_host)
        m_host->SetHelpTopic(kHelpTopic);

    DoLayout();
    m_list->InitColumns();

    // Tree roots: the desktop, the documents folder, "/" and the mounted volumes.
    m_tree->clear();
    m_desktopPath = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    m_documentsPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    AddRoot(T("Desktop"), m_desktopPath, 10);
    AddRoot(T("My Documents"), m_documentsPath, 15);
    AddRoot(QStringLiteral("/"), QStringLiteral("/"), 3);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !volume.isReady() || root == QLatin1String("/"))
            continue;
        static const char* const kSystem[] = {"/proc", "/sys", "/dev", "/run/user", "/snap", "/boot/efi"};
        bool system = false;
        for (const char* prefix : kSystem)
            system = system || root.startsWith(QLatin1String(prefix));
        if (!system)
            AddRoot(root, root, VolumeImage(volume.fileSystemType()));
    }

    NavigateTo(StartFolder());
    wait.close();
    if (m_keepTreeOpen) {
        m_tree->show();
        m_keepOpen->show();
        m_treeShown = true;
    }
    SetFolderCaption(FolderCaption(m_currentFolder.isEmpty() ? T("Change Directory") : m_currentFolder));
}

void COpenSession::SetFolderCaption(const QString& caption)
{
    m_changeDir->setText(caption);
    DoLayout(); // the button is as wide as its caption needs
}

void COpenSession::AddRoot(const QString& text, const QString& path, int image)
{
    auto* node = new QTreeWidgetItem(m_tree, QStringList{text});
    node->setData(0, kPathRole, AsFolder(path));
    SetNodeImage(node, image);
    if (!path.isEmpty() && HasSubfolders(path))
        node->addChild(new QTreeWidgetItem(QStringList{QString()}));
}

void COpenSession::SetNodeImage(QTreeWidgetItem* node, int image)
{
    node->setData(0, kImageRole, image);
    node->setIcon(0, NodeIcon(image));
}

// ---- Layout

void COpenSession::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    DoLayout();
}

void COpenSession::DoLayout()
{
    const int w = std::max(width(), 640);
    const int h = std::max(height(), 400);
    m_title->setGeometry(kMargin, kMargin, w - 2 * kMargin, 34);
    // The strip's buttons grow with the program font, so that a large font is not cut at the bottom.
    int stripHeight = kStripButtonHeight;
    for (const QPushButton* b : std::initializer_list<const QPushButton*>{
             m_gotoQel, m_gotoQrg, m_gotoMlg, m_changeDir, m_ok, m_email, m_cancel})
        stripHeight = std::max(stripHeight, b->sizeHint().height());
    int x = kMargin;
    const int stripTop = kMargin + 38;
    for (QPushButton* b : {m_gotoQel, m_gotoQrg, m_gotoMlg}) {
        const int bw = std::max(kGotoWidth, b->sizeHint().width());
        b->setGeometry(x, stripTop, bw, stripHeight);
        x += bw + kMargin;
    }
    const int changeTop = stripTop + stripHeight + 6;
    const int changeWidth = std::max(220, m_changeDir->sizeHint().width());
    m_changeDir->setGeometry(kMargin, changeTop, changeWidth, stripHeight);
    m_listTop = changeTop + stripHeight + 4;

    LayoutInput in;
    in.clientWidth = w;
    in.clientHeight = h;
    in.windowWidth = w;
    in.listTop = m_listTop;
    in.changeDirRight = m_changeDir->geometry().right();
    in.buttonWidth =
        std::max({110, m_ok->sizeHint().width(), m_email->sizeHint().width(), m_cancel->sizeHint().width()});
    in.buttonHeight = stripHeight;
    in.checkHeight = std::max(20, m_qrgBox->sizeHint().height());
    in.logBoxShown = !m_logBox->isHidden();
    in.pinned = m_treeShown;
    in.labelNeed = m_label->sizeHint().width();
    const QCheckBox* boxes[4] = {m_logBox, m_qrgBox, m_mlgBox, m_qelBox};
    for (int k = 0; k < 4; ++k)
        in.boxNeeds[k] = boxes[k]->sizeHint().width();
    const LayoutResult r = Layout(in);
    if (m_treeShown) {
        m_keepOpen->setGeometry(r.pin);
        m_tree->setGeometry(r.tree);
    }
    m_list->setGeometry(r.list);
    m_label->setGeometry(r.label);
    m_logBox->setGeometry(r.logBox);
    m_qrgBox->setGeometry(r.qrgBox);
    m_mlgBox->setGeometry(r.mlgBox);
    m_qelBox->setGeometry(r.qelBox);
    m_infoBox->setGeometry(QRect(r.label.left(), r.label.bottom() + 2, 360, in.checkHeight));
    // The three buttons sit on the "Change Directory" line, right of it.
    m_ok->setGeometry(r.display);
    m_email->setGeometry(r.email);
    m_cancel->setGeometry(r.cancel);
    m_list->FitColumns();
}

// ---- The tree pane

void COpenSession::ToggleFolderTree()
{
    if (m_keepTreeOpen) {
        m_keepOpen->update();
        return;
    }
    if (!m_treeShown) {
        m_treeShown = true;
        m_tree->show();
        m_tree->raise();
        m_keepOpen->show();
        DoLayout();
    } else {
        m_treeShown = false;
        m_tree->hide();
        m_keepOpen->hide();
        DoLayout();
    }
}

void COpenSession::OnKeepOpen()
{
    if (m_keepTreeOpen) {
        m_keepTreeOpen = 0;
        m_keepOpen->SetIcon(309, 16, 16);
        m_keepOpen->setText(T("Push To Keep Open"));
        m_keepOpen->hide();
    } else {
        m_keepTreeOpen = 1;
        m_keepOpen->SetIcon(310, 16, 16);
        m_keepOpen->setText(T("Folders"));
        m_keepOpen->update();
    }
}

void COpenSession::OnMouseMovedAway()
{
    if (m_treeShown && !m_keepTreeOpen)
        ToggleFolderTree();
}

void COpenSession::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMovedAway();
    QDialog::mouseMoveEvent(event);
}

// ---- The folder tree

bool COpenSession::HasSubfolders(const QString& path)
{
    const QDir dir(path);
    return !dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort)
                .isEmpty();
}

void COpenSession::PopulateFolderNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const bool blocked = m_tree->blockSignals(true);
    qDeleteAll(node->takeChildren());
    const QString path = node->data(0, kPathRole).toString();
    QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(node, QStringList{name});
        const QString full = path + name + QLatin1Char('/');
        child->setData(0, kPathRole, full);
        SetNodeImage(child, 1);
        if (HasSubfolders(full))
            child->addChild(new QTreeWidgetItem(QStringList{QString()}));
    }
    m_tree->blockSignals(blocked);
}

void COpenSession::OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (current && current->data(0, kImageRole).toInt() == 1)
        SetNodeImage(current, 0);
    if (previous && previous->data(0, kImageRole).toInt() == 0)
        SetNodeImage(previous, 1);
    if (!current)
        return;
    const QString folder = current->data(0, kPathRole).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return; // the list keeps agreeing with the folder it shows
    m_currentFolder = folder;
    RefillForFolder();
    SetFolderCaption(FolderCaption(m_currentFolder));
}

void COpenSession::RefillForFolder()
{
    RefillKinds(m_host && m_host->HasServiceFeature(1));
}

void COpenSession::RefillKinds(bool csv)
{
    bool cleared = false;
    auto fill = [&](const char* ext, bool raw) {
        FillFileList(QStringLiteral("*") + T(ext), !cleared, raw);
        cleared = true;
    };
    if (m_mlgBox->isChecked())
        fill(".mlg", false);
    if (m_qelBox->isChecked())
        fill(".qel", true);
    if (m_qrgBox->isChecked())
        fill(".qrg", false);
    if (m_logBox->isChecked())
        fill(".log", false);
    if (csv)
        fill(".csv", false);
    if (!cleared) {
        m_list->DeleteAllItems();
        m_rows.clear();
    }
}

QString COpenSession::StartFolder()
{
    return Profile::GetString(kFile, kCurrentFolder,
                              DefaultFolders::DefaultKindFolder(QStringLiteral("qrgFiles")));
}

void COpenSession::NavigateTo(const QString& path)
{
    QString folder = path;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return; // the current folder and the list stay as they are
    folder = AsFolder(folder);

    // The root whose folder is the longest exact start of the path.
    QTreeWidgetItem* node = nullptr;
    qsizetype best = -1;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = m_tree->topLevelItem(i);
        const QString rootPath = root->data(0, kPathRole).toString();
        if (!rootPath.isEmpty() && folder.startsWith(rootPath) && rootPath.size() > best) {
            best = rootPath.size();
            node = root;
        }
    }
    if (!node)
        return;
    const QStringList parts = folder.mid(best).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!node->isExpanded())
            node->setExpanded(true); // populates it
        if (node->childCount() == 1 && node->child(0)->data(0, kPathRole).isNull())
            PopulateFolderNode(node);
        QStringList names;
        for (int c = 0; c < node->childCount(); ++c)
            names << node->child(c)->text(0);
        const int match = MatchPathPart(names, part);
        if (match < 0)
            return;
        node = node->child(match);
    }
    if (node->data(0, kImageRole).toInt() == 1)
        SetNodeImage(node, 0);
    m_tree->scrollToItem(node);
    node->setExpanded(true);
    if (m_tree->currentItem() == node) {
        if (m_currentFolder != node->data(0, kPathRole).toString())
            OnTreeSelChanged(node, nullptr);
        return;
    }
    m_tree->setCurrentItem(node);
}

void COpenSession::OnGotoDefault(int id)
{
    if (id == IDC_GOTO_QEL)
        NavigateTo(KindFolder(QStringLiteral(".qel"), QStringLiteral("qelFiles")));
    else if (id == IDC_GOTO_QRG)
        NavigateTo(KindFolder(QStringLiteral(".qrg"), QStringLiteral("qrgFiles")));
    else if (id == IDC_GOTO_MLG)
        NavigateTo(KindFolder(QStringLiteral(".mlg"), QStringLiteral("mlgFiles")));
}

// ---- Rows

void COpenSession::InsertRow(int row, const QString& text, int icon, int state, int indent, const RowRef& ref,
                             const QStringList& columns)
{
    m_list->InsertItem(row, text, icon, state, indent, columns);
    m_rows.insert(m_rows.begin() + row, ref);
}

void COpenSession::RemoveRow(int row)
{
    m_list->DeleteItem(row);
    m_rows.erase(m_rows.begin() + row);
}

QCheckBox* COpenSession::KindBox(const QString& extension) const
{
    if (extension == T(".qel"))
        return m_qelBox;
    if (extension == T(".qrg"))
        return m_qrgBox;
    if (extension == T(".mlg"))
        return m_mlgBox;
    if (extension == T(".log"))
        return m_logBox;
    return nullptr;
}

void COpenSession::OnKindBox(int id)
{
    const char* ext = id == IDC_QEL_BOX   ? ".qel"
                      : id == IDC_QRG_BOX ? ".qrg"
                      : id == IDC_MLG_BOX ? ".mlg"
                                          : ".log";
    QCheckBox* box = KindBox(T(ext));
    if (!box)
        return;
    if (box->isChecked())
        FillFileList(QStringLiteral("*") + T(ext), false, id == IDC_QEL_BOX);
    else
        RemoveRowsWithSuffix(T(ext));
}

void COpenSession::FillFileList(const QString& pattern, bool clearFirst, bool rawLog)
{
    std::unique_ptr<CCommsMsgDlg> wait;
    if (isVisible()) {
        wait = std::make_unique<CCommsMsgDlg>(this, T("Loading Files - Please Wait") + QStringLiteral("..."),
                                              QStringLiteral("Trelvix"), false);
        wait->show();
    }
    // Files whose names end with the kind's ending exactly, case included, a name that is only the
    // ending too (the pattern's "*" stands for any text, none included); empty files are left out.
    const QString ending = pattern.startsWith(QLatin1Char('*')) ? pattern.mid(1) : pattern;
    QStringList names;
    if (!m_currentFolder.isEmpty()) {
        const QFileInfoList entries =
            QDir(m_currentFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
        for (const QFileInfo& fi : entries) {
            if (fi.size() > 0 && fi.fileName().endsWith(ending, Qt::CaseSensitive))
                names << fi.fileName();
        }
    }
    if (clearFirst) {
        m_list->DeleteAllItems();
        m_rows.clear();
    }
    if (names.isEmpty())
        return;
    names = SortFileNames(names);
    m_list->SetRedraw(false);
    int k = 0;
    for (const QString& name : names) {
        InsertRow(k, name, kIconPlus, 1, 0, RowRef{RowType::File, std::make_shared<const QByteArray>(), 0});
        ReadInfoInto(k, name, rawLog);
        ++k;
    }
    m_list->SetRedraw(true);
}

// Reads a file's information into its row at `row`; `row` moves past the session rows of an
// automatic expansion.
void COpenSession::ReadInfoInto(int& row, const QString& name, bool rawLog)
{
    RowRef& ref = m_rows[std::size_t(row)];
    if (m_sessionInfo == 0) {
        m_list->SetItemIcon(row, kIconEmpty);
        ref.bytes = std::make_shared<const QByteArray>(1, '\0');
        return;
    }
    const QString path = m_currentFolder + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // listed with an empty information buffer
    const DeviceSource source(&file);
    const FileInfo info = ReadFileInfo(source, rawLog);
    ref.bytes = std::make_shared<const QByteArray>(info.info);
    if (info.kind == Kind::Container) {
        if (name.endsWith(T(".qrg")) || name.endsWith(T(".mlg"))) {
            if (const std::optional<QuickDates> dates = FirstQuickInfoDates(info.info)) {
                m_list->SetItemText(row, 1, DateColumn(dates->start));
                m_list->SetItemText(row, 2, DateColumn(dates->end));
                // Ev and Al stay empty: the quick-info record holds only the session's own counts,
                // not its gases' events and alarms, so it would show 0 alarms for a session whose
                // gas went into alarm.
            }
        }
        return;
    }
    if (info.icon34)
        m_list->SetItemIcon(row, kIconEmpty);
    if (info.kind == Kind::LegacySession) {
        FillLegacyColumns(row, info.info, 0);
        return;
    }
    if (info.kind == Kind::LegacyLog && info.mayExpand) {
        const int days = Profile::GetInt(kFile, kMaxAge, 7);
        if (IsYoungEnough(QFileInfo(path).lastModified(), Now(), days))
            row += ExpandLogRow(row);
    }
}

void COpenSession::RemoveRowsWithSuffix(const QString& extension)
{
    m_list->SetRedraw(false);
    int row = 0;
    while (row < m_list->GetItemCount()) {
        if (m_rows[std::size_t(row)].type == RowType::File &&
            m_list->GetItemText(row, 0).endsWith(extension)) {
            CollapseRow(row);
            RemoveRow(row);
        } else {
            ++row;
        }
    }
    m_list->SetRedraw(true);
}

// ---- Expansion

void COpenSession::OnExpandRow(int row, int markBits)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    const QString text = m_list->GetItemText(row, 0);
    const RowRef ref = m_rows[std::size_t(row)];
    m_list->SetRedraw(false);
    if (ref.type == RowType::File && (markBits == 0x1000 || markBits == 0x2000) &&
        text.endsWith(QLatin1String("qel")))
        ExpandLogRow(row);
    else if (ref.type == RowType::File &&
             (text.endsWith(QLatin1String("qrg")) || text.endsWith(QLatin1String("mlg"))))
        ExpandSessionFileRow(row);
    else
        ExpandLogSessionRow(row);
    m_list->SetRedraw(true);
}

void COpenSession::CollapseRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    m_list->SetRedraw(false);
    const int indent = m_list->GetItemIndent(row);
    while (row + 1 < m_list->GetItemCount() && m_list->GetItemIndent(row + 1) > indent)
        RemoveRow(row + 1);
    m_list->SetRedraw(true);
}

int COpenSession::ExpandLogRow(int row)
{
    m_list->SetItemIcon(row, kIconMinus);
    const std::shared_ptr<const QByteArray> info = m_rows[std::size_t(row)].bytes;
    if (!info)
        return 0;
    FileMan container;
    if (container.Parse(*info)) {
        // A container is read only for its quick-info blocks, never as legacy records.
        int inserted = 0;
        for (int i = 0; i < container.CountBlocks(kQuickInfo); ++i) {
            const QByteArray* block = container.FindBlockData(kQuickInfo, i);
            if (!block)
                break;
            const auto shared = std::make_shared<const QByteArray>(*block);
            InsertRow(row + 1 + inserted, QuickInfoSessionName(*shared), kIconPlus, 3, 1,
                      RowRef{RowType::QuickSession, shared, 0});
            ++inserted;
        }
        return inserted;
    }
    if (info->size() < 5)
        return 0;
    int inserted = 0;
    for (const LegacyRecord& record : LegacyLogRecords(*info)) {
        const int at = row + 1 + inserted;
        InsertRow(at, record.name, kIconPlus, 3, 1, RowRef{RowType::LegacySession, info, record.offset});
        ++inserted;
        if (!FillLegacyColumns(at, *info, record.offset))
            break;
    }
    return inserted;
}

int COpenSession::InsertGasRows(int row, const QByteArray& quickInfoBlock)
{
    const bool feature1 = m_host && m_host->HasServiceFeature(1);
    int inserted = 0;
    for (const GasRow& gas : QuickInfoGasRows(quickInfoBlock, feature1)) {
        InsertRow(row + 1 + inserted, gas.text, gas.icon, 3, 2, RowRef{RowType::Gas, {}, 0});
        ++inserted;
    }
    return inserted;
}

int COpenSession::InsertLegacyGasRows(int row, const LegacyRecord& record, bool lelNamed)
{
    int i = 0;
    for (const LegacyGas& gas : record.gases) {
        InsertRow(row + 1 + i, LegacyGasText(gas.sensorCode, gas.dataType, lelNamed), gas.sensorCode, 3, 2,
                  RowRef{RowType::Gas, {}, 0},
                  {QString(), QString(), QString::asprintf("%d", gas.events),
                   QString::asprintf("%d", gas.alarms), QString::asprintf("%d", gas.peak)});
        ++i;
    }
    return i;
}

void COpenSession::ExpandSessionFileRow(int row)
{
    const std::shared_ptr<const QByteArray> info = m_rows[std::size_t(row)].bytes;
    if (!info)
        return;
    FileMan container;
    if (container.Parse(*info)) {
        if (const QByteArray* block = container.FindBlockData(kQuickInfo))
            InsertGasRows(row, *block);
        return;
    }
    const std::optional<LegacyRecord> record = ReadLegacyRecord(*info, 0);
    if (record && record->gasesComplete)
        InsertLegacyGasRows(row, *record, false);
}

void COpenSession::ExpandLogSessionRow(int row)
{
    const RowRef ref = m_rows[std::size_t(row)];
    if (!ref.bytes)
        return;
    if (ref.type == RowType::QuickSession) {
        InsertGasRows(row, *ref.bytes);
        return;
    }
    if (ref.type == RowType::File) {
        FileMan container;
        if (container.Parse(*ref.bytes))
            return;
    }
    const std::optional<LegacyRecord> record = ReadLegacyRecord(*ref.bytes, ref.offset);
    if (record && record->gasesComplete && record->gasCount >= 1 && record->gasCount <= 14)
        InsertLegacyGasRows(row, *record, true);
}

bool COpenSession::FillLegacyColumns(int row, const QByteArray& buffer, qsizetype offset)
{
    const std::optional<LegacyRecord> r = ReadLegacyRecord(buffer, offset);
    if (!r || r->p + 22 > buffer.size() || !r->fixedComplete)
        return false;
    m_list->SetItemText(row, 1, DateColumn(r->start));
    m_list->SetItemText(row, 2, DateColumn(r->end));
    m_list->SetItemText(row, 6, QString::asprintf("%d", r->ErrorCount()));
    if (!r->gasesComplete)
        return false;
    m_list->SetItemText(row, 3, QString::asprintf("%d", r->TotalEvents()));
    m_list->SetItemText(row, 4, QString::asprintf("%d", r->TotalAlarms()));
    return true;
}

// ---- OK, Cancel, Close

void COpenSession::WriteTreeAndInfo()
{
    m_sessionInfo = m_infoBox->isChecked() ? 1 : 0;
    Profile::WriteInt(kFile, kKeepOpen, m_keepTreeOpen);
    Profile::WriteInt(kFile, kSessionInfo, m_sessionInfo);
}

void COpenSession::WriteKindsAndFolder()
{
    Profile::WriteInt(kFile, kShowQel, m_qelBox->isChecked() ? 1 : 0);
    Profile::WriteInt(kFile, kShowQrg, m_qrgBox->isChecked() ? 1 : 0);
    Profile::WriteInt(kFile, kShowMlg, m_mlgBox->isChecked() ? 1 : 0);
    Profile::WriteInt(kFile, kShowLog, m_logBox->isChecked() ? 1 : 0);
    Profile::WriteString(kFile, kCurrentFolder, m_currentFolder);
}

void COpenSession::OnOK()
{
    WriteKindsAndFolder();
    WriteTreeAndInfo();
    QStringList added;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->GetItemState(row) == 2 && m_rows[std::size_t(row)].type == RowType::File)
            added << m_currentFolder + m_list->GetItemText(row, 0).left(500);
    }
    if (added.isEmpty())
        return;
    m_resultPaths << added;
    m_closing = true;
    done(QDialog::Accepted);
}

void COpenSession::OnCancel()
{
    WriteTreeAndInfo();
    m_closing = true;
    done(QDialog::Rejected);
}

void COpenSession::OnClose()
{
    WriteTreeAndInfo();
    WriteKindsAndFolder();
    m_closing = true;
    done(QDialog::Rejected);
}

void COpenSession::reject()
{
    // Escape acts as Cancel.
    if (!m_closing)
        OnCancel();
}

void COpenSession::closeEvent(QCloseEvent* event)
{
    if (!m_closing)
        OnClose();
    event->accept();
}

void COpenSession::OnListDblClk()
{
    if (m_list->GetHitFlags() == 4)
        OnOK();
}
