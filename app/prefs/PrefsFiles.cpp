#include "app/prefs/PrefsFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "app/prefs/PrefsHost.h"
#include "app/prefs/PrefsRules.h"
#include "app/prefs/PrefsWidgets.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

namespace {

const QString kSection = QString::fromLatin1(ProfileDefaults::kFileSection);
const QString kMaxAge = QStringLiteral("Max age of log to expand");
const QString kClassic = QStringLiteral("Open selection classic");
const QString kComma = QStringLiteral("Comma Separator %d");
const QString kDecimal = QStringLiteral("Decimal Separator %d");
const QString kThousands = QStringLiteral("Thousands Separator %d");
constexpr int kMaxAgeDefault = 7; // days
constexpr int kRecentMin = 1;
constexpr int kRecentMax = 100;
constexpr int kHelpTopic = 15; // file preferences

using prefs::WithControlId;

QString dirKey(const QString& ext)
{
    return ext + QStringLiteral(" Default Directory %d");
}

QString chosenKey(const QString& format)
{
    QString key = format;
    return key.replace(QStringLiteral("%d"), QStringLiteral("chosen"));
}

QComboBox* makeList(QWidget* parent, int id, bool editable)
{
    auto* combo = WithControlId(new QComboBox(parent), id);
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

bool parseInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

CPrefsFiles::CPrefsFiles(PrefsHost& host)
    : CPropertyPage(192, TranslateText(QStringLiteral("Files"))), m_host(host)
{
    m_kinds = {
        {QStringLiteral(".qel"), QStringLiteral("qelFiles"), 1098, 1101,
         QStringLiteral("Select a folder for storing QEL files")},
        {QStringLiteral(".qrg"), QStringLiteral("qrgFiles"), 1103, 1102,
         QStringLiteral("Select a folder for storing QRG files")},
        {QStringLiteral(".mlg"), QStringLiteral("mlgFiles"), 1104, 1108,
         QStringLiteral("Select a folder for storing MLG files")},
        {QStringLiteral(".cfg"), QStringLiteral("cfgFiles"), 1110, 1111,
         QStringLiteral("Select a folder for storing CFG files")},
        {QStringLiteral(".csv"), QStringLiteral("csvFiles"), 1105, 1109,
         QStringLiteral("Select a folder for storing CSV files")},
    };
    // Captions, translated here and shown beside their controls.
    const struct
    {
        int id;
        const char* text;
    } captions[] = {
        {1279, ".qel Default Directory"},
        {1280, ".qrg Default Directory"},
        {1281, ".mlg Default Directory"},
        {1282, ".cfg Default Directory"},
        {1283, ".csv Default Directory"},
        {1284, "Comma Separator"},
        {1285, "Decimal Separator"},
        {1286, "Thousands Separator"},
        {1287, "Oldest .qel file to expand to sessions in Open File dialog:"},
        {1288, "days"},
    };
    QHash<int, QLabel*> labels;
    for (const auto& c : captions) {
        auto* label = WithControlId(new QLabel(TranslateText(QString::fromLatin1(c.text)), this), c.id);
        labels.insert(c.id, label);
    }

    auto* layout = new QGridLayout(this);
    const int captionOf[] = {1279, 1280, 1281, 1282, 1283};
    for (int row = 0; row < m_kinds.size(); ++row) {
        FolderKind& kind = m_kinds[row];
        kind.list = makeList(this, kind.listId, true);
        auto* browse = WithControlId(new QPushButton(QStringLiteral("Browse"), this), kind.buttonId);
        m_browseButtons.append(browse);
        QLabel* label = labels.value(captionOf[row]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label, row, 0);
        layout->addWidget(kind.list, row, 1, 1, 2);
        layout->addWidget(browse, row, 3);
        const int buttonId = kind.buttonId;
        connect(browse, &QPushButton::clicked, this, [this, buttonId] { OnBrowse(buttonId); });
    }

    m_csvGroup = WithControlId(new QGroupBox(QStringLiteral("CSV File Format"), this), 1561);
    m_comma = makeList(m_csvGroup, 1100, false);
    m_decimal = makeList(m_csvGroup, 1106, false);
    auto* csvLayout = new QHBoxLayout(m_csvGroup);
    csvLayout->addWidget(labels.value(1284));
    csvLayout->addWidget(m_comma);
    csvLayout->addWidget(labels.value(1285));
    csvLayout->addWidget(m_decimal);
    layout->addWidget(m_csvGroup, 5, 1, 1, 2);

    // Hidden controls: loaded and saved like the others, so their stored values pass through.
    m_thousands = makeList(this, 1107, true);
    m_maxAgeEdit = WithControlId(new QLineEdit(this), 1115);
    m_maxAgeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_maxAgeEdit));
    for (QWidget* hidden :
         {static_cast<QWidget*>(m_thousands), static_cast<QWidget*>(m_maxAgeEdit),
          static_cast<QWidget*>(labels.value(1286)), static_cast<QWidget*>(labels.value(1287)),
          static_cast<QWidget*>(labels.value(1288))})
        hidden->hide();

    m_promptQelBox = WithControlId(new QCheckBox(QStringLiteral("Prompt to Save .qel File"), this), 1099);
    m_promptQrgBox =
        WithControlId(new QCheckBox(QStringLiteral("Prompt to save unravelled .qrg files"), this), 1119);
    m_classicBox = WithControlId(new QCheckBox(QStringLiteral("Windows Classic 'Open Dialog'"), this), 1834);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_promptQelBox);
    boxes->addWidget(m_promptQrgBox);
    boxes->addWidget(m_classicBox);
    boxes->addStretch(1);
    // The check boxes beside the CSV format, and the open options in a row across the page under
    // them: beside the check boxes, the open options' longest radio text made the page wider than a
    // 1024-pixel screen at the default font.
    layout->addLayout(boxes, 5, 0);

    m_openGroup = WithControlId(new QGroupBox(QStringLiteral("When opening QEL files>>>"), this), 1849);
    m_openRecent = WithControlId(new QRadioButton(QStringLiteral("Open most recent"), m_openGroup), 1420);
    m_recentEdit = WithControlId(new QLineEdit(m_openGroup), 1415);
    m_recentEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_recentEdit));
    m_recentEdit->setMaximumWidth(40);
    m_sessionsLabel =
        WithControlId(new QLabel(QStringLiteral("session(s) in 'Graph View'"), m_openGroup), 1850);
    m_openAll = WithControlId(
        new QRadioButton(QStringLiteral("Open all sessions in 'Graph View'"), m_openGroup), 1421);
    m_openNone = WithControlId(
        new QRadioButton(QStringLiteral("Do not automatically open any session in 'Graph View' I will "
                                        "select them from the Session Selector"),
                         m_openGroup),
        1837);
    auto* openLayout = new QGridLayout(m_openGroup);
    openLayout->addWidget(m_openRecent, 0, 0);
    openLayout->addWidget(m_recentEdit, 0, 1);
    openLayout->addWidget(m_sessionsLabel, 0, 2);
    openLayout->addWidget(m_openAll, 1, 0, 1, 4);
    openLayout->addWidget(m_openNone, 2, 0, 1, 4);
    openLayout->setColumnStretch(3, 1); // room to spare goes after the count, not between its controls
    layout->addWidget(m_openGroup, 6, 0, 1, 4);
    layout->setRowStretch(7, 1);

    using namespace ProfileDefaults;
    m_promptQel = Profile::GetInt(kSection, QString::fromLatin1(kPromptSaveQel), kPromptSaveQelDefault);
    m_maxAge = Profile::GetInt(kSection, kMaxAge, kMaxAgeDefault);
    m_promptQrg = Profile::GetInt(kSection, QString::fromLatin1(kPromptSaveQrg), kPromptSaveQrgDefault);
    m_classic = Profile::GetInt(kSection, kClassic, 0);
    m_openOptions = Profile::GetInt(kSection, QString::fromLatin1(kOpenQelOptions), kOpenQelOptionsDefault);
    m_recentTotal = Profile::GetInt(kSection, QString::fromLatin1(kOpenRecentTotal), kOpenRecentTotalDefault);
}

void CPrefsFiles::LoadListEntry(QComboBox* combo, const QString& keyFormat, int index,
                                const QString& defaultText)
{
    const QString text = Profile::GetString(kSection, prefs::KeyFor(keyFormat, index), defaultText);
    if (!text.isEmpty())
        combo->addItem(text);
}

int CPrefsFiles::SaveList(QComboBox* combo, const QString& keyFormat)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    const QString editText = combo->isEditable() ? combo->currentText() : QString();
    const prefs::StoredList stored = prefs::ListToStore(items, prefs::SelectedIndex(combo), editText);
    {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
        prefs::SelectIndex(combo, stored.chosen);
    }
    for (int i = 0; i < prefs::kStoredListSize; ++i)
        Profile::WriteString(kSection, prefs::KeyFor(keyFormat, i), stored.entries[i]);
    return stored.chosen;
}

void CPrefsFiles::OnInitDialog()
{
    // The bound values into the controls.
    m_promptQelBox->setChecked(m_promptQel != 0);
    m_maxAgeEdit->setText(QString::number(m_maxAge));
    m_promptQrgBox->setChecked(m_promptQrg != 0);
    m_classicBox->setChecked(m_classic != 0);
    m_openRecent->setChecked(m_openOptions == 0);
    m_openAll->setChecked(m_openOptions == 1);
    m_openNone->setChecked(m_openOptions == 2);
    m_recentEdit->setText(QString::number(m_recentTotal));

    m_host.ApplyLanguageFont(this);
    m_classicBox->setText(TranslateText(QStringLiteral("Windows Classic 'Open Dialog'")));
    m_openGroup->setTitle(TranslateText(QStringLiteral("When opening QEL files")));
    m_openRecent->setText(TranslateText(QStringLiteral("Open most recent")));
    m_sessionsLabel->setText(TranslateText(QStringLiteral("session(s) in 'Graph View'")));
    m_openAll->setText(TranslateText(QStringLiteral("Open all sessions in 'Graph View'")));
    m_openNone->setText(TranslateText(QStringLiteral("Do not automatically open any session in 'Graph View' "
                                                     "I will select them from the Session Selector")));

    const QString data = m_host.DataFolder();
    for (FolderKind& kind : m_kinds)
        kind.list->clear();
    for (int index = 0; index < prefs::kStoredListSize; ++index)
        for (FolderKind& kind : m_kinds)
            LoadListEntry(kind.list, dirKey(kind.ext), index,
                          ProfileDefaults::DefaultKindFolder(data, kind.subFolder));
    for (FolderKind& kind : m_kinds)
        prefs::SelectIndex(kind.list, Profile::GetInt(kSection, chosenKey(dirKey(kind.ext)), 0));

    m_comma->clear();
    m_decimal->clear();
    m_thousands->clear();
    for (int index = 0; index < prefs::kStoredListSize; ++index) {
        const QString def = prefs::DefaultSeparator(index);
        LoadListEntry(m_comma, kComma, index, def);
        LoadListEntry(m_decimal, kDecimal, index, def);
        LoadListEntry(m_thousands, kThousands, index, def);
    }
    const int commaDefault = prefs::SeparatorIndex(prefs::ListSeparatorOf(m_locale));
    const int decimalDefault = prefs::SeparatorIndex(m_locale.decimalPoint());
    prefs::SelectIndex(m_comma, Profile::GetInt(kSection, chosenKey(kComma), commaDefault));
    prefs::SelectIndex(m_decimal, Profile::GetInt(kSection, chosenKey(kDecimal), decimalDefault));
    prefs::SelectIndex(m_thousands, Profile::GetInt(kSection, chosenKey(kThousands), 0));

    m_promptQelBox->setText(TranslateText(QStringLiteral("Prompt to Save .qel File")));
    m_promptQrgBox->setText(TranslateText(QStringLiteral("Prompt to save unravelled .qrg files")));
    for (QPushButton* browse : m_browseButtons)
        browse->setText(TranslateText(QStringLiteral("Browse")));
    m_csvGroup->setTitle(TranslateText(QStringLiteral("CSV Export - File Format")));
}

void CPrefsFiles::OnSetActive()
{
    m_host.SetHelpTopic(kHelpTopic);
}

CPrefsFiles::FolderKind* CPrefsFiles::kindOfButton(int buttonId)
{
    for (FolderKind& kind : m_kinds)
        if (kind.buttonId == buttonId)
            return &kind;
    return nullptr;
}

void CPrefsFiles::OnBrowse(int buttonId)
{
    FolderKind* kind = kindOfButton(buttonId);
    if (!kind)
        return;
    const int selected = prefs::SelectedIndex(kind->list);
    const QString current = selected >= 0 ? kind->list->itemText(selected) : QString();
    QString path = m_host.BrowseForFolder(this, kind->pickerTitle);
    if (!path.isEmpty()) {
        if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('/');
    } else {
        path = current;
    }
    // Nothing chosen and nothing selected: an empty entry would hide the stored first folder.
    if (path.isEmpty())
        return;
    kind->list->insertItem(0, path);
    kind->list->setCurrentIndex(0);
}

bool CPrefsFiles::takeValues(bool report)
{
    auto refuse = [report](QLineEdit* edit, const QString& text) {
        if (report) {
            Prompt::current().warning(text, QStringLiteral("Trelvix"));
            edit->setFocus();
            edit->selectAll();
        }
        return false;
    };
    // The oldest-log field is hidden: a stored value it cannot hold (negative) is not the user's to
    // mend, so it passes through unchanged instead of keeping the page in front.
    int maxAge = 0;
    const bool maxAgeRead = parseInt(m_maxAgeEdit->text(), maxAge) && maxAge >= 0;
    int recent = 0;
    if (!parseInt(m_recentEdit->text(), recent))
        return refuse(m_recentEdit, TranslateText(QStringLiteral("Enter an integer.")));
    if (recent < kRecentMin || recent > kRecentMax)
        return refuse(m_recentEdit, TranslateText(QStringLiteral("Enter an integer between %1 and %2."))
                                        .arg(kRecentMin)
                                        .arg(kRecentMax));
    if (maxAgeRead)
        m_maxAge = maxAge;
    m_recentTotal = recent;
    m_promptQel = m_promptQelBox->isChecked() ? 1 : 0;
    m_promptQrg = m_promptQrgBox->isChecked() ? 1 : 0;
    m_classic = m_classicBox->isChecked() ? 1 : 0;
    // No option ticked (a stored value outside 0..2): the stored value stays.
    if (m_openRecent->isChecked())
        m_openOptions = 0;
    else if (m_openAll->isChecked())
        m_openOptions = 1;
    else if (m_openNone->isChecked())
        m_openOptions = 2;
    return true;
}

bool CPrefsFiles::OnKillActive()
{
    return takeValues(true);
}

void CPrefsFiles::OnOK()
{
    takeValues(false);
    for (FolderKind& kind : m_kinds) {
        const QString format = dirKey(kind.ext);
        Profile::WriteInt(kSection, chosenKey(format), SaveList(kind.list, format));
    }
    for (const auto& [combo, format] :
         {std::pair{m_comma, kComma}, std::pair{m_decimal, kDecimal}, std::pair{m_thousands, kThousands}})
        Profile::WriteInt(kSection, chosenKey(format), SaveList(combo, format));

    using namespace ProfileDefaults;
    Profile::WriteInt(kSection, kClassic, m_classic);
    Profile::WriteInt(kSection, QString::fromLatin1(kPromptSaveQel), m_promptQel);
    Profile::WriteInt(kSection, QString::fromLatin1(kPromptSaveQrg), m_promptQrg);
    Profile::WriteInt(kSection, kMaxAge, m_maxAge);
    Profile::WriteInt(kSection, QString::fromLatin1(kOpenQelOptions), m_openOptions);
    Profile::WriteInt(kSection, QString::fromLatin1(kOpenRecentTotal), m_recentTotal);
}
