/*
 * Turns the environment's language variables into an ordered list of plain locale names and picks
 * the first that has a translation. requested() reads through the callback it is given and cleans
 * each entry with plainLocale(); choose() compares by exact text, so `available` must use the same
 * form, such as pt_BR. An empty result means the source texts, whether English was reached or
 * nothing matched.
 */
#include "texts/LanguageChoice.h"

#include <algorithm>

namespace LanguageChoice {

namespace {

// "de_DE.UTF-8@euro" as "de_DE"; "de-DE" as "de_DE".
std::string plainLocale(std::string name)
{
    name = name.substr(0, name.find_first_of(".@"));
    std::replace(name.begin(), name.end(), '-', '_');
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!name.empty() && blank(name.back()))
        name.pop_back();
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), blank));
    return name;
}

std::string languageOnly(const std::string &locale)
{
    return locale.substr(0, locale.find('_'));
}

bool contains(const std::vector<std::string> &list, const std::string &entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

} // namespace

bool isSourceLanguage(const std::string &locale)
{
    return locale == "C" || locale == "POSIX" || languageOnly(locale) == "en";
}

std::vector<std::string> requested(const std::function<std::string(const char *name)> &variable)
{
    std::vector<std::string> languages;
    const std::string list = variable("LANGUAGE");
    for (size_t start = 0; start <= list.size();) {
        // Without a further colon, find() gives npos and min() turns it into the size, so `start`
        // becomes size + 1 and the loop ends.
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            languages.push_back(plainLocale(list.substr(start, end - start)));
        start = end + 1;
    }
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const std::string value = variable(name); !value.empty()) {
            languages.push_back(plainLocale(value));
            break;
        }
    }
    // An entry such as ".UTF-8" is empty once cleaned.
    std::erase(languages, std::string());
    return languages;
}

std::string choose(const std::vector<std::string> &requested, const std::vector<std::string> &available)
{
    for (const std::string &locale : requested) {
        // Tested before the source language, so an available en_GB is still chosen.
        if (contains(available, locale))
            return locale;
        if (contains(available, languageOnly(locale)))
            return languageOnly(locale);
        if (isSourceLanguage(locale))
            return {};
    }
    return {};
}

} // namespace LanguageChoice
