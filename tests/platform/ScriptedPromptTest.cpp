/*
 * Checks that a ScriptedPrompt installs itself as Prompt::current() while it exists, hands out its
 * queued answers and texts in call order, records every call including notices, and that after it
 * is gone the current prompt returns silent defaults.
 */
#include <gtest/gtest.h>

#include "platform/ScriptedPrompt.h"

TEST(ScriptedPrompt, AnswersInOrderRecordsCallsAndUninstallsItself)
{
    {
        ScriptedPrompt prompt;
        EXPECT_EQ(&Prompt::current(), &prompt);
        prompt.queueAnswer(Prompt::Answer::Yes);
        prompt.queueAnswer(Prompt::Answer::Cancel);
        prompt.queueText("secret");

        EXPECT_EQ(Prompt::current().yesNo("Save?"), Prompt::Answer::Yes);
        EXPECT_EQ(Prompt::current().yesNoCancel("Close?", "Trelvix"), Prompt::Answer::Cancel);
        // With the answer queue used up, okCancel falls back to No.
        EXPECT_EQ(Prompt::current().okCancel("Go?"), Prompt::Answer::No)
            << "the default once the queue is empty";
        Prompt::current().stop("Failed", "File Open failed");
        QString value;
        EXPECT_TRUE(Prompt::current().textEntry("Password", value, {}, true));
        EXPECT_EQ(value, "secret");
        // The single queued text was used by the first textEntry, so the second returns false.
        EXPECT_FALSE(Prompt::current().textEntry("Again", value));

        // Six calls: yesNo, yesNoCancel, okCancel, stop and two textEntry; stop is recorded
        // although it returns nothing.
        ASSERT_EQ(prompt.calls().size(), 6u);
        EXPECT_EQ(prompt.calls()[1].kind, "yesNoCancel");
        EXPECT_EQ(prompt.calls()[1].caption, "Trelvix");
        EXPECT_EQ(prompt.calls()[3].kind, "stop");
        EXPECT_EQ(prompt.calls()[3].text, "Failed");
    }
    // With nothing installed, questions get their silent default and notices are dropped.
    EXPECT_EQ(Prompt::current().yesNo("Save?"), Prompt::Answer::No);
    // With no prompt installed, yesNo defaults to No but yesNoCancel to Cancel.
    EXPECT_EQ(Prompt::current().yesNoCancel("Close?"), Prompt::Answer::Cancel);
}
