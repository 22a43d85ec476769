// A stored value shown in a box that limits what the clerk enters. What is
// stored may be longer than the box takes (an earlier version's database
// brought in by the import, the library's own callers): such a text is
// shown whole, so that what the box shows is what is stored and, when the
// clerk leaves the box alone, what a save stores again, never a part of it.
#pragma once

#include <QString>

class QLineEdit;

namespace shell {

// Shows a stored value in a box as it is: the box's validator is for what
// the clerk enters, and a value it let pass would leave the box unable to
// tell the clerk's next edits.
void ShowStored(QLineEdit* box, const QString& text);
// The same for a box with a length limit: a longer stored text is shown
// whole (the limit is widened to it), so that what is stored is what is
// shown and, unchanged, stored again. The limit stays widened while the
// box shows it; the form's own check decides what an edit may keep.
void ShowStored(QLineEdit* box, const QString& text, int maxLength);

// Shows a stored text in a box with a length limit (the limit it was
// designed with, taken the first time) and no validator of its own: a
// longer text is shown whole and kept while the clerk leaves the box alone;
// from the clerk's first edit the designed limit holds again, and the box
// then holds at most that many characters (the edited text is cut to it, in
// the clerk's sight, before the box reports the change), as for anything
// the clerk enters.
void ShowStoredUntilEdited(QLineEdit* box, const QString& text);

}  // namespace shell
