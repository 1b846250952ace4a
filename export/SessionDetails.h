#pragma once
// The session details dialog (dialog 217): shows the session information text of the graph window's
// Info command, either for the screen data or for the entire session (check box 1406, remembered in
// "Main Graph Prefs"/"Show Session Information for entire screen" when the dialog closes with OK), and
// prints it as a two-part table: the text before the "*LOGGED*" marker in the upper list (1502), the
// rest in the lower list (1503). Both lists are hidden and serve only for printing.
// The caller sets both texts before running the dialog. Thread rule: user-interface thread only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QFont;
class QTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class CSessionDetails : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 217;
    static constexpr int kOkId = 1;
    static constexpr int kPrintId = 1269;
    static constexpr int kScreenOnlyId = 1406;
    static constexpr int kTextId = 1208;
    static constexpr int kUpperListId = 1502;
    static constexpr int kLowerListId = 1503;
    static constexpr int kListWidth = 1000; // pixels of the hidden lists (columns 1 and 2 are fixed)
    static constexpr int kHelpTopic = 21;
    static constexpr int kTextMinimumWidth = 620; // pixels of the text box at least

    // Pixels the widest line of a text takes in the text box's font, its tabbed lines laid out in
    // columns (TextColumns) one gap apart.
    static int TextWidth(const QString& text, const QFont& font);
    // The room between two columns of the shown text, in the given font.
    static qreal ColumnGap(const QFont& font);

    explicit CSessionDetails(QWidget* parent = nullptr);
    ~CSessionDetails() override;

    // The two texts; set before exec().
    QString m_entireSessionText;
    QString m_screenDataText;

    // The caption of the check box for a language number (untranslated).
    static QString ScreenOnlyCaption(int languageNumber);

    // State tests read.
    QString ShownText() const { return m_shown; }
    bool ScreenOnly() const { return m_check != 0; }
    QTableView* UpperList() const { return m_upper; }
    QTableView* LowerList() const { return m_lower; }

    void accept() override;

    // The Print button: prints both tables through the list printer.
    void OnPrint();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnScreenOnly();
    void ChooseText();
    void ShowText();
    int LayColumns();
    void FitToText(int textWidth);
    void FillLists();

    QTableView* m_lower = nullptr;
    QTableView* m_upper = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_print = nullptr;
    QString m_shown;
    int m_check = 0;
    QCheckBox* m_checkBox = nullptr;
    QTextEdit* m_edit = nullptr;
    QStandardItemModel* m_upperModel = nullptr;
    QStandardItemModel* m_lowerModel = nullptr;
    bool m_initialised = false;
};
