#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QCoreApplication;

// Which language Pathwick speaks, and loading it: Pathwick's own translation
// (pathwick_<language>.qm) together with Qt's for the standard buttons and dialogs.
namespace Translations {

// The pseudo-language for checking layouts: every text longer, accented and in brackets.
inline constexpr char pseudoLanguage[] = "en_XA";

// The languages the environment asks for, most wanted first, as gettext reads them: each of
// LANGUAGE's colon-separated entries, then the locale of messages (LC_ALL, else LC_MESSAGES,
// else LANG). Codesets and modifiers are dropped ("de_DE.UTF-8@euro" is "de_DE").
QStringList requestedLanguages(const QProcessEnvironment &environment);

// The first requested language among `available` (the languages there are translations for):
// the entry itself ("pt_BR"), else its language alone ("pt"). English, C and POSIX are the
// texts as written and end the search. Empty: no translation, the texts as written.
QString chooseLanguage(const QStringList &requested, const QStringList &available);

// Where translations are looked for, first found wins: the XDG data folders' pathwick/translations
// (the user's own first), then share/pathwick/translations beside the program's folder, which is
// where a build or an install under any prefix puts them.
QStringList folders();

// The languages of the pathwick_*.qm files in `folders`, and the pseudo-language.
QStringList availableLanguages(const QStringList &folders);

// `source` in the pseudo-language: its letters accented, about 40 % longer and in brackets, so
// that a cut text or one that never went through translation stands out. Place markers (%1,
// %L2, %n), markup, entities and the mnemonic's & stay as they are.
QString pseudoText(const QString &source);

// Installs the translation the environment asks for into the running application (from
// `folders`) and returns its language, or an empty text for the texts as written.
QString install(const QProcessEnvironment &environment, const QStringList &folders);
// The same from folders(), which are only looked at when a language other than English is asked
// for: a link's cold start in an English session reads no folder for it.
QString install(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace Translations
