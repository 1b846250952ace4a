#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "export/EmailDlg.h"
#include "export/EmailSession.h"
#include "platform/MailSender.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fake xdg-email first on PATH: it records each argument on a line of its own and copies every
// attached file, then exits with the code in the file "rc" (0 when missing). With `present` false
// PATH holds no xdg-email at all.
struct FakeMailProgram
{
    explicit FakeMailProgram(bool present = true) : m_path(qgetenv("PATH"))
    {
        const QString script = bin.filePath(QStringLiteral("xdg-email"));
        if (present) {
            QFile f(script);
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("#!/bin/sh\n"
                                   "out='%1'\n"
                                   ": > \"$out/args\"\n"
                                   "prev=\n"
                                   "for a in \"$@\"; do\n"
                                   "  printf '%s\\n--\\n' \"$a\" >> \"$out/args\"\n"
                                   "  if [ \"$prev\" = --attach ]; then cp \"$a\" \"$out/attachment\"; fi\n"
                                   "  prev=\"$a\"\n"
                                   "done\n"
                                   "[ -f \"$out/rc\" ] && exit $(cat \"$out/rc\")\n"
                                   "exit 0\n")
                        .arg(record.path())
                        .toUtf8());
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (bin.path() + (present ? QStringLiteral(":") + QString::fromLocal8Bit(m_path)
                                               : QStringLiteral(":/nonexistent")))
                            .toLocal8Bit());
    }
    ~FakeMailProgram() { qputenv("PATH", m_path); }

    QStringList Args() const
    {
        QStringList args = QString::fromUtf8(ReadAll(record.filePath(QStringLiteral("args"))))
                               .split(QStringLiteral("\n--\n"));
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        return args;
    }
    QByteArray Attachment() const { return ReadAll(record.filePath(QStringLiteral("attachment"))); }
    void FailWith(int rc) const
    {
        QFile f(record.filePath(QStringLiteral("rc")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::number(rc));
    }

    QTemporaryDir bin;
    QTemporaryDir record;

private:
    QByteArray m_path;
};

class RecordingSender : public MailSender
{
public:
    RecordingSender() : m_previous(MailSender::install(this)) {}
    ~RecordingSender() override { MailSender::install(m_previous); }
    Result Send(const Message& message) override
    {
        messages.push_back(message);
        return Result::Sent;
    }
    std::vector<Message> messages;

private:
    MailSender* m_previous;
};

} // namespace

TEST(EmailDlg, MiningChoiceHiddenByLanguage)
{
    for (int language : {0, 1, 2, 4, 5}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), language);
        CEmailDlg dlg;
        dlg.show();
        for (std::size_t i = 0; i < CEmailDlg::kChoiceIds.size(); ++i)
            EXPECT_EQ(FindControl(&dlg, CEmailDlg::kChoiceIds[i])->isVisible(),
                      i != 1 || CEmailDlg::MiningShown(language))
                << language;
        dlg.accept();
        EXPECT_EQ(dlg.choice, 0);
    }
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    EXPECT_FALSE(CEmailDlg::MiningShown(4));
    EXPECT_TRUE(CEmailDlg::MiningShown(2));
}

// CSV attachments go to the temp folder under the session file's base name: a user's own export
// beside the session file stays untouched, and the attachment stays for the mail program.
TEST(EmailSession, CsvAttachmentInTheTempFolder)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    FakeMailProgram mail;
    QTemporaryDir dir;
    ASSERT_TRUE(f.doc->OnSaveDocument(dir.filePath(QStringLiteral("site.qrg"))));
    const QString own = dir.filePath(QStringLiteral("site.csv"));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own export");
    }
    ASSERT_TRUE(EmailSession::Send(*f.view, 0));
    const QString attachment = QDir(Paths::TempFolder()).filePath(QStringLiteral("site.csv"));
    EXPECT_EQ(mail.Args(), (QStringList{"--subject", "Gas Detector Log Files", "--body", EmailSession::Body(),
                                        "--attach", attachment}));
    EXPECT_TRUE(mail.Attachment().startsWith(QByteArray(",,,\r", 4)));
    EXPECT_EQ(mail.Attachment(), ReadAll(attachment));
    EXPECT_EQ(ReadAll(own), QByteArray("the user's own export"));
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(EmailSession::Body(),
              QStringLiteral("To ....\n\nThis email contains the following Log Files:\n\n\n\nFrom ...."));
}

// A second e-mail of the same session while the first may still be open in the mail program: each
// CSV or picture attachment takes a name of its own, and the earlier ones stay as they were sent.
TEST(EmailSession, ALaterAttachmentLeavesTheEarlierOnesAsChosen)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    RecordingSender sender;
    QTemporaryDir dir;
    ASSERT_TRUE(f.doc->OnSaveDocument(dir.filePath(QStringLiteral("site.qrg"))));
    const QDir temp(Paths::TempFolder());
    const struct
    {
        int choice;
        const char* names[3];
    } cases[] = {{0, {"site.csv", "site (2).csv", "site (3).csv"}},
                 {1, {"site (4).csv", "site (5).csv", "site (6).csv"}},
                 {2, {"site.jpg", "site (2).jpg", "site (3).jpg"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        QList<QByteArray> sent;
        for (const char* name : c.names) {
            ASSERT_TRUE(EmailSession::Send(*f.view, c.choice));
            EXPECT_EQ(sender.messages.back().attachments, QStringList{temp.filePath(QLatin1String(name))});
            sent << ReadAll(temp.filePath(QLatin1String(name)));
            EXPECT_FALSE(sent.back().isEmpty());
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadAll(temp.filePath(QLatin1String(c.names[i]))), sent[i]);
    }
    EXPECT_TRUE(prompt.calls().empty());
}

// Overlaid gases of different instruments: the CSV choices are refused with the export command's
// message (one row per sample of the first gas would put the other instrument's readings at the first
// one's times) and nothing is handed to the mail program; the picture and the session file still go.
TEST(EmailSession, MixedGasesRefuseCsvAttachments)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    FakeMailProgram mail;
    QTemporaryDir dir;
    f.session->GetGas(1)->SetOriginText(QStringLiteral("unit 99"));
    ASSERT_TRUE(f.doc->HasMixedGases());
    ASSERT_TRUE(f.doc->OnSaveDocument(dir.filePath(QStringLiteral("overlay.mlg"))));
    struct Case
    {
        int choice;
        bool sent;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{5, true}}) {
        prompt.clear();
        QFile::remove(mail.record.filePath(QStringLiteral("args")));
        EXPECT_EQ(EmailSession::Send(*f.view, c.choice), c.sent) << c.choice;
        EXPECT_EQ(mail.Args().isEmpty(), !c.sent) << c.choice;
        if (c.sent) {
            EXPECT_TRUE(prompt.calls().empty()) << c.choice;
            continue;
        }
        ASSERT_EQ(prompt.calls().size(), 1u) << c.choice;
        EXPECT_TRUE(prompt.calls()[0].text.startsWith(
            QStringLiteral("Data from different Quorels cannot be exported from overlay graphs.")))
            << c.choice;
        EXPECT_FALSE(QFile::exists(QDir(Paths::TempFolder()).filePath(QStringLiteral("overlay.csv"))))
            << c.choice;
    }
}

// A never-saved session: the JPEG is named after the display name; the session-file choices save it
// first and stop without a message when the save is cancelled.
TEST(EmailSession, NeverSavedSession)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    FakeMailProgram mail;
    ASSERT_TRUE(EmailSession::Send(*f.view, 2));
    EXPECT_EQ(mail.Args().last(),
              QDir(Paths::TempFolder()).filePath(QStringLiteral("Site survey_Tank entry.jpg")));
    EXPECT_TRUE(mail.Attachment().startsWith(QByteArray("\xFF\xD8\xFF", 3)));

    f.session->MarkModified(); // Save goes to Save As, which is cancelled
    EXPECT_FALSE(EmailSession::Send(*f.view, 5));
    EXPECT_EQ(chooser.saveQuestions.size(), 1u);
    EXPECT_TRUE(prompt.calls().empty());

    QTemporaryDir dir;
    chooser.saveAnswers.push_back(dir.filePath(QStringLiteral("kept.mlg")));
    ASSERT_TRUE(EmailSession::Send(*f.view, 3));
    EXPECT_EQ(mail.Args().last(), dir.filePath(QStringLiteral("kept.mlg")));
}

// The original download: only an existing ".qel" file is attached; no mail program, or one that
// fails, is reported; the flags follow the profile.
TEST(EmailSession, OriginalDownloadSenderFailuresAndFlags)
{
    GraphViewFixture f(Gases({0, 0}));
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString qel = dir.filePath(QStringLiteral("download.qel"));
    {
        QFile file(qel);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("raw");
    }
    {
        FakeMailProgram mail;
        for (const QString& parent : {QString(), dir.path(), dir.filePath(QStringLiteral("gone.qel"))}) {
            f.session->SetParentLog(QString(), parent);
            EXPECT_FALSE(EmailSession::Send(*f.view, 4));
        }
        EXPECT_EQ(prompt.calls().size(), 3u);
        f.session->SetParentLog(QString(), qel);
        ASSERT_TRUE(EmailSession::Send(*f.view, 4));
        EXPECT_EQ(mail.Attachment(), QByteArray("raw"));
        // xdg-email's exit codes: 3, a tool it needs is missing (no mail system); others, a failure.
        const std::pair<int, const char*> failures[] = {{3, "Unable to load mail system support."},
                                                        {4, "Send Mail failed to send message."},
                                                        {1, "Send Mail failed to send message."}};
        for (const auto& [code, text] : failures) {
            SCOPED_TRACE(code);
            mail.FailWith(code);
            prompt.clear();
            EXPECT_FALSE(EmailSession::Send(*f.view, 4));
            ASSERT_EQ(prompt.calls().size(), 1u);
            EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(text));
        }
    }
    {
        FakeMailProgram none(false);
        prompt.clear();
        EXPECT_FALSE(EmailSession::Send(*f.view, 4));
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Unable to load mail system support."));
    }
    RecordingSender sender;
    for (int show : {0, 1}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Show Email Program Selection"),
                          show);
        ASSERT_TRUE(EmailSession::Send(*f.view, 4));
        EXPECT_EQ(sender.messages.back().flags, show ? 0x0B : 0x09);
    }
    Profile::DeleteEntry(QStringLiteral("Miscellaneous"), QStringLiteral("Show Email Program Selection"));
}
