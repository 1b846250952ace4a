#pragma once
// Texts that come from the user's data (file and folder paths, session, window and trace names) shown
// on a menu item, an action or a button. Those widgets read "&" as the mark of the underlined letter
// (the keyboard mnemonic): "North & South.qrg" would show as "North  South.qrg" with an underline.

#include <QString>

// `text` with every "&" doubled, so that it is shown as it stands, with no underlined letter of its own.
QString LiteralText(const QString& text);
