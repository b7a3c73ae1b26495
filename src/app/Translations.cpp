/*
 * Picks the interface language from the environment and installs translators for it into the
 * running application. The path runs from the requested languages and the `.qm` files found in the
 * folders, through LanguageChoice, to one language, whose file is then loaded from the first
 * folder that has it. The pseudo-language needs no file: a translator computes its texts on the
 * fly. QCoreApplication must exist first, since it owns the translators and gives the program's
 * folder.
 */
#include "app/Translations.h"

#include "texts/LanguageChoice.h"
#include "texts/PseudoText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace {

const QString kPrefix = QStringLiteral("pathwick_");
const QString kFolder = QStringLiteral("pathwick/translations");

// Answers every text in the pseudo-language, Qt's own too, except the one that says which way
// the layout runs.
class PseudoTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    // No file is loaded into this translator, so the base class would call it empty although it
    // has an answer for nearly every text.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // A null string means "no translation here", so Qt ends up with the source text instead of
        // a garbled direction.
        if (!sourceText || qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return {};
        return Translations::pseudoText(QString::fromUtf8(sourceText));
    }
};

bool installFile(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        // A translator that fails to load or install is deleted by the unique_ptr before the next
        // folder is tried; an installed one is released to the application, its parent.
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
    for (const std::string &language : LanguageChoice::requested([&](const char *name) {
             return environment.value(QString::fromLatin1(name)).toStdString();
         }))
        requested.append(QString::fromStdString(language));
    return requested;
}

QString chooseLanguage(const QStringList &requested, const QStringList &available)
{
    const auto standard = [](const QStringList &list) {
        std::vector<std::string> each;
        for (const QString &entry : list)
            each.push_back(entry.toStdString());
        return each;
    };
    return QString::fromStdString(LanguageChoice::choose(standard(requested), standard(available)));
}

QStringList folders()
{
    QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kFolder, QStandardPaths::LocateDirectory);
    // cleanPath resolves the "..", so `/usr/bin/../share/` becomes `/usr/share/` and can match an
    // entry locateAll already returned; without it the same folder could be listed twice.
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
            // "pathwick_pt_BR.qm" loses its prefix and the three characters of ".qm", leaving
            // "pt_BR". A language present in several folders is listed once.
            const QString language = file.mid(kPrefix.size()).chopped(3);
            if (!languages.contains(language))
                languages.append(language);
        }
    }
    return languages;
}

QString pseudoText(const QString &source)
{
    return QString::fromStdU32String(PseudoText::of(source.toStdU32String(), [](char32_t c) {
        return QChar::isLetterOrNumber(c);
    }));
}

QString install(const QProcessEnvironment &environment)
{
    const QStringList requested = requestedLanguages(environment);
    // Judges the first wish alone, before folders() touches the disk. The pseudo-language is let
    // through explicitly, so that a check that counts it as English cannot end the search here.
    if (requested.isEmpty() || (LanguageChoice::isSourceLanguage(requested.first().toStdString()) && requested.first() != QLatin1String(pseudoLanguage)))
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
    // Without Pathwick's own file nothing of Qt's is installed either, so the buttons do not speak
    // another language than the rest.
    if (!installFile(kPrefix + language, folders))
        return {};
    // Qt's own texts in the same language; its files may hold the language without the region.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For "pt_BR" this tries "qtbase_pt_BR", then "qtbase_pt". If neither loads, the result is
    // ignored and Pathwick's own translation stays in place.
    if (!installFile(QStringLiteral("qtbase_") + language, {qtFolder}))
        installFile(QStringLiteral("qtbase_") + language.section(u'_', 0, 0), {qtFolder});
    return language;
}

} // namespace Translations
