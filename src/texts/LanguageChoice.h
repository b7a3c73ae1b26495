#pragma once

#include <functional>
#include <string>
#include <vector>

// Which language the user's environment asks for, without the toolkit, so that the small link
// sender and the program choose alike (app/Translations.h has the program's side).
namespace LanguageChoice {

// The languages `variable` (the environment) asks for, most wanted first, as gettext reads them:
// each of LANGUAGE's colon-separated entries, then the locale of messages (LC_ALL, else
// LC_MESSAGES, else LANG). Codesets and modifiers are dropped ("de_DE.UTF-8@euro" is "de_DE").
std::vector<std::string> requested(const std::function<std::string(const char *name)> &variable);

// English, C and POSIX: the texts as written.
bool isSourceLanguage(const std::string &locale);

// The first of `requested` among `available`: the entry itself ("pt_BR"), else its language
// alone ("pt"). English, C and POSIX are the texts as written and end the search. Empty: no
// translation.
std::string choose(const std::vector<std::string> &requested, const std::vector<std::string> &available);

} // namespace LanguageChoice
