#pragma once
// The underlined letters of one menu's items, as a pure function over their captions: the keyboard
// picks an item by its letter only when no other item of the menu has the same one.

#include <QChar>
#include <QString>
#include <QStringList>

namespace frame {

// The letter or digit a caption underlines, in lower case ("&&" is a plain ampersand); null when none.
QChar MenuLetter(const QString& caption);

// The captions of one menu's items with a distinct underlined letter each. A caption keeps its own
// letter unless an item above it already has that letter; a caption without one, or whose letter is
// taken, gets a free letter or digit of its text, the first letters of its words before the others,
// and items further up may give way to another letter of theirs so that every item gets one (a
// caption whose own letter it was given keeps it). A caption left without a free letter stays plain.
// The text shown does not change, only which character is underlined.
QStringList MenuLetters(const QStringList& captions);

} // namespace frame
