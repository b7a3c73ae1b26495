#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>

namespace {

const QString kPrefix = QStringLiteral("pathwick_");
const QString kFolder = QStringLiteral("pathwick/translations");

// "de_DE.UTF-8@euro" as "de_DE"; "de-DE" as "de_DE".
QString plainLocale(QString name)
{
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        name.truncate(cut);
    name.replace(u'-', u'_');
    return name.trimmed();
}

QString languageOnly(const QString &locale)
{
    return locale.section(u'_', 0, 0);
}

bool isSourceLanguage(const QString &locale)
{
    return locale == QLatin1String("C") || locale == QLatin1String("POSIX") || languageOnly(locale) == QLatin1String("en");
}

// Accented stand-ins for the ASCII letters, so that a pseudo text still reads.
QChar accented(QChar c)
{
    static const QString lower = QStringLiteral("áƀçđéƒĝĥîĵķļḿñöƥʠŕšţüṽŵẋýž");
    static const QString upper = QStringLiteral("ÅƁÇĐÉƑĜĤÎĴĶĻḾÑÖƤǪŔŠŢÜṼŴẊÝŽ");
    if (c >= u'a' && c <= u'z')
        return lower.at(c.unicode() - u'a');
    if (c >= u'A' && c <= u'Z')
        return upper.at(c.unicode() - u'A');
    return c;
}

// The length of the place marker (%1, %L1, %n, %%), markup or entity that starts at `i`, which
// the pseudo-language keeps as it is; a lone & (the mnemonic's) is kept too. 0 for anything else.
qsizetype keptLength(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    const auto at = [&](qsizetype k) { return k < s.size() ? s.at(k) : QChar(); };
    if (c == u'%') {
        if (at(i + 1) == u'%' || at(i + 1) == u'n')
            return 2;
        qsizetype end = at(i + 1) == u'L' ? i + 2 : i + 1;
        const qsizetype digits = end;
        while (at(end).isDigit())
            ++end;
        return end > digits ? end - i : 1;
    }
    if (c == u'<') {
        const qsizetype close = s.indexOf(u'>', i);
        return close > i ? close - i + 1 : 1;
    }
    if (c == u'&') {
        qsizetype end = i + 1;
        while (end - i <= 8 && (at(end).isLetterOrNumber() || at(end) == u'#'))
            ++end;
        return end > i + 1 && at(end) == u';' ? end - i + 1 : 1;
    }
    return 0;
}

// Answers every text in the pseudo-language, Qt's own too, except the one that says which way
// the layout runs.
class PseudoTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        if (!sourceText || qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return {};
        return Translations::pseudoText(QString::fromUtf8(sourceText));
    }
};

bool installFile(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator.get())) {
            translator.release();
            return true;
        }
    }
    return false;
}

} // namespace

namespace Translations {

QStringList requestedLanguages(const QProcessEnvironment &environment)
{
    QStringList requested;
    for (const QString &entry : environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts))
        requested.append(plainLocale(entry));
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(variable));
        if (!value.isEmpty()) {
            requested.append(plainLocale(value));
            break;
        }
    }
    requested.removeAll(QString());
    return requested;
}

QString chooseLanguage(const QStringList &requested, const QStringList &available)
{
    for (const QString &locale : requested) {
        if (available.contains(locale))
            return locale;
        if (available.contains(languageOnly(locale)))
            return languageOnly(locale);
        if (isSourceLanguage(locale))
            return {};
    }
    return {};
}

QStringList folders()
{
    QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kFolder, QStandardPaths::LocateDirectory);
    const QString besideProgram =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + kFolder);
    if (!found.contains(besideProgram) && QDir(besideProgram).exists())
        found.append(besideProgram);
    return found;
}

QStringList availableLanguages(const QStringList &folders)
{
    QStringList languages{QString::fromLatin1(pseudoLanguage)};
    for (const QString &folder : folders) {
        const QStringList files = QDir(folder).entryList({kPrefix + QStringLiteral("*.qm")}, QDir::Files);
        for (const QString &file : files) {
            const QString language = file.mid(kPrefix.size()).chopped(3);
            if (!languages.contains(language))
                languages.append(language);
        }
    }
    return languages;
}

QString pseudoText(const QString &source)
{
    QString text;
    qsizetype letters = 0;
    for (qsizetype i = 0; i < source.size();) {
        if (const qsizetype kept = keptLength(source, i)) {
            text.append(source.mid(i, kept));
            i += kept;
            continue;
        }
        const QChar c = source.at(i++);
        if (c.isLetterOrNumber())
            ++letters;
        text.append(accented(c));
    }
    // About 40 % more, in words that can wrap.
    const qsizetype extra = (letters * 2 + 4) / 5;
    QString padding;
    for (qsizetype i = 0; i < extra; ++i)
        padding.append(i % 6 == 5 ? u' ' : u'~');
    padding = padding.trimmed();
    return QStringLiteral("[") + text + (padding.isEmpty() ? QString() : QStringLiteral(" ") + padding) +
           QStringLiteral("]");
}

QString install(const QProcessEnvironment &environment)
{
    const QStringList requested = requestedLanguages(environment);
    if (requested.isEmpty() || (isSourceLanguage(requested.first()) && requested.first() != QLatin1String(pseudoLanguage)))
        return {};
    return install(environment, folders());
}

QString install(const QProcessEnvironment &environment, const QStringList &folders)
{
    const QString language = chooseLanguage(requestedLanguages(environment), availableLanguages(folders));
    if (language.isEmpty())
        return {};
    if (language == QLatin1String(pseudoLanguage)) {
        QCoreApplication::installTranslator(new PseudoTranslator(QCoreApplication::instance()));
        return language;
    }
    if (!installFile(kPrefix + language, folders))
        return {};
    // Qt's own texts in the same language; its files may hold the language without the region.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!installFile(QStringLiteral("qtbase_") + language, {qtFolder}))
        installFile(QStringLiteral("qtbase_") + languageOnly(language), {qtFolder});
    return language;
}

} // namespace Translations
