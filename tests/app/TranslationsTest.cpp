#include "app/CommandLine.h"
#include "app/Translations.h"
#include "support/RunProgram.h"
#include "texts/QmCatalog.h"
#include "texts/Utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

const QString kBuiltTranslations = QStringLiteral(PATHWICK_BINARY_DIR "/share/pathwick/translations");

QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : variables)
        env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return env;
}

// Takes out every translation a test installed, so that the next test starts from the texts as
// written.
class TranslationsInstalled : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

} // namespace

TEST(Translations, ReadsTheLanguagesAsGettextDoes)
{
    struct Case {
        const char *what;
        QProcessEnvironment env;
        QStringList requested;
    };
    const Case cases[] = {
        {"nothing set", environment({}), {}},
        {"LANGUAGE's list first, then the messages locale",
         environment({{"LANGUAGE", "de_AT:fr"}, {"LANG", "it_IT.UTF-8"}}), {"de_AT", "fr", "it_IT"}},
        {"LC_ALL over LC_MESSAGES over LANG",
         environment({{"LC_ALL", "pt_BR.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}), {"pt_BR"}},
        {"LC_MESSAGES over LANG", environment({{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}), {"fr_FR"}},
        {"codeset and modifier dropped, empty entries skipped",
         environment({{"LANGUAGE", ":de_DE.UTF-8@euro::"}, {"LANG", "C.UTF-8"}}), {"de_DE", "C"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Translations::requestedLanguages(c.env), c.requested) << c.what;
}

TEST(Translations, ChoosesTheFirstRequestedLanguageThereIsATranslationFor)
{
    struct Case {
        QStringList requested;
        QStringList available;
        QString chosen;
    };
    const Case cases[] = {
        {{"de_AT"}, {"de"}, "de"},
        {{"fr", "de_DE"}, {"de"}, "de"},
        {{"pt_BR"}, {"pt", "pt_BR"}, "pt_BR"},
        {{"pt_PT"}, {"pt", "pt_BR"}, "pt"},
        // English is the texts as written: a translation after it in the list is not wanted.
        {{"en_GB", "de"}, {"de"}, ""},
        {{"C"}, {"de"}, ""},
        {{"fr"}, {"de"}, ""},
        {{}, {"de"}, ""},
        {{"en_XA"}, {"en_XA", "de"}, "en_XA"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Translations::chooseLanguage(c.requested, c.available), c.chosen) << c.requested.join(':').toStdString();
}

TEST_F(TranslationsInstalled, LoadsPathwicksAndQtsTranslationForTheLocale)
{
    ASSERT_TRUE(Translations::availableLanguages({kBuiltTranslations}).contains(QStringLiteral("de")));
    const QString english = CommandLine::usage();

    EXPECT_EQ(Translations::install(environment({{"LANGUAGE", "fr:de_CH"}, {"LANG", "C"}}), {kBuiltTranslations}),
              QStringLiteral("de"));
    EXPECT_TRUE(CommandLine::usage().startsWith(QStringLiteral("Aufruf: pathwick"))) << CommandLine::usage().toStdString();
    // Qt's own texts for the standard buttons come along in the same language.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    TearDown();

    EXPECT_EQ(Translations::install(environment({{"LANG", "en_US.UTF-8"}}), {kBuiltTranslations}), QString());
    EXPECT_EQ(CommandLine::usage(), english);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(TranslationsInstalled, ThePseudoLanguageLengthensAndMarksEveryTextAndKeepsItsMarkers)
{
    struct Case {
        QString source;
        QStringList kept; // what must come through as it is, in this order
    };
    const Case cases[] = {
        {"Settings…", {}},
        {"%1 of %2", {"%1", "%2"}},
        {"+ %L1 more in Settings", {"%L1"}},
        {"Remember for %1", {"%1"}},
        {"&Quit Pathwick", {"&"}},
        {"<b>Bold</b> &amp; plain", {"<b>", "</b>", "&amp;"}},
        {"Add a URL rule.\nAdd an app rule.", {"\n"}},
    };
    for (const Case &c : cases) {
        const QString pseudo = Translations::pseudoText(c.source);
        SCOPED_TRACE(pseudo.toStdString());
        EXPECT_TRUE(pseudo.startsWith(u'[') && pseudo.endsWith(u']'));
        EXPECT_GE(pseudo.size(), c.source.size() * 13 / 10);
        qsizetype from = 0;
        QString rest = pseudo;
        for (const QString &marker : c.kept) {
            const qsizetype at = pseudo.indexOf(marker, from);
            ASSERT_GE(at, 0) << marker.toStdString();
            from = at + marker.size();
            rest.replace(marker, QString());
        }
        // No plain ASCII letter is left outside the markers: a text that shows one never went
        // through translation.
        EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    }

    EXPECT_EQ(Translations::install(environment({{"LANGUAGE", "en_XA"}}), {}), QStringLiteral("en_XA"));
    EXPECT_EQ(QCoreApplication::translate("SettingsView", "Routing Rules"), Translations::pseudoText("Routing Rules"));
    // The layout's direction is not a text: left to right stays.
    EXPECT_EQ(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"), QStringLiteral("QT_LAYOUT_DIRECTION"));
}

TEST(Translations, TheProgramsHelpAndErrorsAreInTheUsersLanguage)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    const ProgramResult help = runProgram(QStringLiteral(PATHWICK_EXE), {QStringLiteral("--help")}, env);
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    const QString english = CommandLine::usage();
    // Every line of the help, options aside, reads differently from the English one.
    for (const QString &line : help.out.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.trimmed().startsWith(u'-')) {
            EXPECT_FALSE(english.contains(line)) << line.toStdString();
        }
    }
    EXPECT_TRUE(help.out.contains(QStringLiteral("diese Hilfe zeigen und beenden"))) << help.out.toStdString();

    // The desktop entry's sender leaves options to the program, which says the same.
    for (const char *program : {PATHWICK_EXE, PATHWICK_SENDER_EXE}) {
        SCOPED_TRACE(program);
        const ProgramResult wrong = runProgram(QString::fromUtf8(program), {QStringLiteral("--bogus")}, env);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("pathwick: unbekannte Option --bogus\nAufruf:"))) << wrong.err.toStdString();
    }
}

namespace {

struct SourceText {
    QByteArray context;
    QByteArray source;
};

// Every text of a .ts file with its context.
QList<SourceText> sourceTexts(const QString &tsFile)
{
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<SourceText> texts;
    QXmlStreamReader xml(&file);
    QByteArray context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText().toUtf8();
        else if (xml.name() == QLatin1String("source"))
            texts.append({context, xml.readElementText().toUtf8()});
    }
    return texts;
}

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// The desktop entry's sender reads the program's translations without the toolkit: it must find
// what Qt finds, for every text, and a damaged file must answer nothing rather than read past it.
TEST(Translations, TheToolkitFreeReaderFindsWhatQtFindsInEveryTranslation)
{
    const QStringList tsFiles = QDir(QStringLiteral(PATHWICK_SOURCE_DIR "/translations")).entryList({QStringLiteral("pathwick_*.ts")});
    ASSERT_FALSE(tsFiles.isEmpty());
    for (const QString &ts : tsFiles) {
        SCOPED_TRACE(ts.toStdString());
        const QString qm = kBuiltTranslations + u'/' + QString(ts).replace(QStringLiteral(".ts"), QStringLiteral(".qm"));
        QFile file(qm);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qm.toStdString();
        const QByteArray catalog = file.readAll();
        QTranslator translator;
        ASSERT_TRUE(translator.load(qm));
        const QList<SourceText> texts = sourceTexts(QStringLiteral(PATHWICK_SOURCE_DIR "/translations/") + ts);
        ASSERT_GT(texts.size(), 100);
        for (const SourceText &text : texts) {
            const QString qt = translator.translate(text.context.constData(), text.source.constData());
            const std::optional<std::string> ours = QmCatalog::translate(view(catalog), view(text.context), view(text.source));
            ASSERT_TRUE(ours.has_value()) << text.context.constData() << ": " << text.source.constData();
            EXPECT_EQ(QString::fromStdString(*ours), qt) << text.source.constData();
        }
        // A text it does not hold, and one of another context.
        EXPECT_FALSE(QmCatalog::translate(view(catalog), "main", "no such text in any context"));
        EXPECT_FALSE(QmCatalog::translate(view(catalog), "no such context", view(texts.first().source)));

        // Cut anywhere, the file answers as before or not at all; with a byte turned over, it
        // answers text or nothing, and never reads past its end.
        const SourceText probe = texts.last();
        const std::optional<std::string> whole = QmCatalog::translate(view(catalog), view(probe.context), view(probe.source));
        for (qsizetype length = 0; length < catalog.size(); length += 7) {
            const std::optional<std::string> cut = QmCatalog::translate(view(catalog.left(length)), view(probe.context), view(probe.source));
            EXPECT_TRUE(!cut || cut == whole) << length;
        }
        for (qsizetype at = 16; at < catalog.size(); at += 13) {
            QByteArray damaged = catalog;
            damaged[at] = char(~damaged[at]);
            // Whatever it answers is text a terminal can show.
            const std::optional<std::string> answer = QmCatalog::translate(view(damaged), view(probe.context), view(probe.source));
            EXPECT_TRUE(!answer || Utf8::decode(*answer)) << at;
        }
    }
    EXPECT_FALSE(QmCatalog::translate("not a translation at all", "main", "x"));
}

TEST(Translations, TheRulesDocumentsCommandsSayWhatIsWrongInTheUsersLanguage)
{
    QTemporaryDir folder;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    };
    // A wrong format, a key at the top no document has, a rule with a bad id and an unknown
    // match type, one whose switch is no Boolean; then a good document whose expression does not
    // compile, which is a warning.
    const QString broken = write("broken.json", R"({"format": "other", "version": 1, "extra": 1, "rules": [
        {"id": "nope", "name": "A", "pattern": "a", "matchType": "Sometimes", "browserBundleID": "b", "isEnabled": true},
        {"id": "8E2F2C6B-6F4D-4A57-9A43-39D0C1A7A1C2", "name": "B", "pattern": "b", "matchType": "Regex",
         "browserBundleID": "b", "isEnabled": "yes"}]})");
    const QString warned = write("warned.json", R"({"format": "pathwick-rules", "version": 1, "rules": [
        {"id": "8E2F2C6B-6F4D-4A57-9A43-39D0C1A7A1C2", "name": "B", "pattern": "(", "matchType": "Regex",
         "browserBundleID": "b", "isEnabled": true}]})");
    const QString missing = folder.filePath(QStringLiteral("missing.json"));

    QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_MESSAGES", "LANG"})
        english.remove(QLatin1String(name));
    english.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcessEnvironment german = english;
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    // Neither a settings file nor a running service is reached: each document is refused first.
    german.insert(QStringLiteral("HOME"), folder.path());
    english.insert(QStringLiteral("HOME"), folder.path());

    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList germanWords; // what the German output holds
    };
    const Case cases[] = {
        {{"--validate", broken}, 1, {"Regel 1 (id nope): id: keine UUID: nope", "unbekannter Schlüssel", "format: "}},
        {{"--validate", warned}, 0, {"Regel 1 (id 8E2F2C6B-6F4D-4A57-9A43-39D0C1A7A1C2): pattern: Warnung: "}},
        {{"--validate", missing}, 1, {"Datei nicht gefunden"}},
        {{"--import", broken}, 1, {"pathwick: nichts wurde importiert"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramResult inEnglish = runProgram(QStringLiteral(PATHWICK_EXE), c.arguments, english);
        const ProgramResult inGerman = runProgram(QStringLiteral(PATHWICK_EXE), c.arguments, german);
        EXPECT_EQ(inEnglish.exitCode, c.exitCode);
        EXPECT_EQ(inGerman.exitCode, c.exitCode);
        const QStringList englishLines = QString(inEnglish.out + inEnglish.err).split(u'\n', Qt::SkipEmptyParts);
        const QStringList germanLines = QString(inGerman.out + inGerman.err).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(englishLines.isEmpty());
        ASSERT_EQ(germanLines.size(), englishLines.size()) << germanLines.join(u'\n').toStdString();
        // Each line says its problem in German; the file, the field and the values stay as written.
        for (qsizetype i = 0; i < englishLines.size(); ++i)
            EXPECT_NE(germanLines[i], englishLines[i]);
        for (const QString &words : c.germanWords)
            EXPECT_TRUE(inGerman.out.contains(words) || inGerman.err.contains(words))
                << words.toStdString() << " in:\n" << germanLines.join(u'\n').toStdString();
    }
}
