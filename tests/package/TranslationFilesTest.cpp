/*
 * Checks the translation files against the sources and a German glossary, and the desktop entry
 * and AppStream metadata for their translated texts. The languages come from the file names in
 * translations/, so the tests that loop over languages pick up a new file there by themselves.
 * readTs turns a TS file into flat Message records, each carrying the context it stood in, while
 * the desktop entry is read as plain lines and the metadata as a stream of XML tokens. lupdate and
 * lrelease work on a copy in a temporary folder, so the source tree stays as it is.
 */
#include "support/RunProgram.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(PATHWICK_SOURCE_DIR);

// The languages there are translations for, from translations/pathwick_<language>.ts.
QStringList languages()
{
    QStringList found;
    // The prefix pathwick_ has 9 characters and the suffix .ts has 3, so pathwick_de.ts gives
    // "de".
    for (const QString &file : QDir(kSource + QStringLiteral("/translations")).entryList({QStringLiteral("pathwick_*.ts")}))
        found.append(file.mid(9).chopped(3));
    return found;
}

QString tsFile(const QString &language)
{
    return kSource + QStringLiteral("/translations/pathwick_") + language + QStringLiteral(".ts");
}

struct Message {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// Gives the messages in file order. A file that can't be opened gives an empty list, and malformed
// XML ends the loop with the messages read up to there, because atEnd() is also true after an
// error.
QList<Message> readTs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<Message> messages;
    QString context;
    // readNextStartElement() also returns false at a closing tag, which is not the end of the
    // document, so atEnd() decides when to stop and closing tags are skipped below.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.append(Message{context, {}, {}, false});
        } else if (xml.name() == QLatin1String("source") && !messages.isEmpty()) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !messages.isEmpty()) {
            // The attribute has to be read first, as readElementText() moves the reader on to the
            // closing tag. Plural forms sit in child elements, whose text IncludeChildElements
            // joins; without it a child element is an error.
            messages.last().unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            messages.last().translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return messages;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(TranslationFiles, EveryLanguageTranslatesEverySourceTextTheCodeHasToday)
{
    ASSERT_FALSE(languages().isEmpty());
    for (const QString &language : languages()) {
        SCOPED_TRACE(language.toStdString());
        // What `make translations` would make of the file now, in a copy: a text the code gained
        // since comes in unfinished.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("copy.ts"));
        ASSERT_TRUE(QFile::copy(tsFile(language), copy));
        // lupdate rewrites the file given after -ts. Entries whose text has left the sources are
        // dropped by -no-obsolete, so an old unfinished one can't fail the test.
        const ProgramResult update = runProgram(QStringLiteral(PATHWICK_LUPDATE),
            {QStringLiteral("-silent"), QStringLiteral("-recursive"), QStringLiteral("-no-obsolete"),
             QStringLiteral("-locations"), QStringLiteral("none"), kSource + QStringLiteral("/src"),
             QStringLiteral("-ts"), copy});
        ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
        EXPECT_FALSE(update.err.contains(QStringLiteral("cannot be called without context"))) << update.err.toStdString();

        QStringList unfinished;
        for (const Message &message : readTs(copy)) {
            if (message.unfinished || message.translation.isEmpty())
                unfinished.append(message.context + QStringLiteral(": ") + message.source);
        }
        EXPECT_TRUE(unfinished.isEmpty())
            << "run `make translations` and translate in translations/pathwick_" << language.toStdString()
            << ".ts:\n" << unfinished.join(u'\n').toStdString();

        const ProgramResult release = runProgram(QStringLiteral(PATHWICK_LRELEASE),
            {copy, QStringLiteral("-qm"), folder.filePath(QStringLiteral("copy.qm"))});
        ASSERT_EQ(release.exitCode, 0) << release.err.toStdString();
        // The words before the number matter: "finished and 10 unfinished)" doesn't contain
        // "finished and 0 unfinished)", so 10 can't pass as 0.
        EXPECT_TRUE(release.out.contains(QStringLiteral(" finished and 0 unfinished)"))) << release.out.toStdString();
        EXPECT_FALSE(release.out.contains(QStringLiteral("untranslated"))) << release.out.toStdString();
    }
}

TEST(TranslationFiles, GermanUsesTheSameWordForEachTermThroughout)
{
    // An English term, as a whole word in any case, and the German word every translation of a
    // text with it uses.
    struct Term {
        const char *english;
        const char *german;
    };
    // The English side is a regular expression, the German side a plain part of a word: "Regel" is
    // also found in "Regeln".
    const Term glossary[] = {
        {"fallback", "Ersatzbrowser"},
        {"rules?", "Regel"},
        {"settings", "Einstellungen"},
        {"tray", "Systemleiste"},
        {"apps?|applications?", "Anwendung"},
        {"private", "rivat"},
        {"pattern", "Muster"},
        {"default browser", "Standardbrowser"},
        {"regex|regular expressions?", "regulär"},
        {"debug", "Fehlersuche"},
    };
    const QList<Message> messages = readTs(tsFile(QStringLiteral("de")));
    ASSERT_FALSE(messages.isEmpty());
    for (const Term &term : glossary) {
        // The group makes both word boundaries hold for every alternative. Without it,
        // \bapps?|applications?\b would find "app" at the start of "appear".
        const QRegularExpression english(QStringLiteral("\\b(%1)\\b").arg(QLatin1String(term.english)),
                                         QRegularExpression::CaseInsensitiveOption);
        for (const Message &message : messages) {
            // Options and identifiers on the command line stay as they are.
            if (message.context == QLatin1String("CommandLine") || !english.match(message.source).hasMatch())
                continue;
            EXPECT_TRUE(message.translation.contains(QString::fromUtf8(term.german), Qt::CaseInsensitive))
                << message.context.toStdString() << ": \"" << message.source.toStdString() << "\" -> \""
                << message.translation.toStdString() << "\" lacks " << term.german;
        }
    }
}

TEST(TranslationFiles, TheDesktopEntryAndTheAppStreamMetadataSpeakEveryLanguage)
{
    const QString entry = readText(kSource + QStringLiteral("/data/com.zorvet.Pathwick.desktop.in"));
    ASSERT_FALSE(entry.isEmpty());
    const QString metainfo = readText(kSource + QStringLiteral("/data/com.zorvet.Pathwick.metainfo.xml.in"));
    ASSERT_FALSE(metainfo.isEmpty());
    for (const QString &language : languages()) {
        SCOPED_TRACE(language.toStdString());
        // Each translatable key of each group, the desktop action's name too, right after it.
        QString group;
        const QStringList lines = entry.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString key = lines[i].section(u'=', 0, 0);
            if (lines[i].startsWith(u'['))
                group = lines[i];
            // A line such as GenericName[de]= has the key GenericName[de] and matches none of
            // these, so only the untranslated keys are looked at. Name is exempt in [Desktop
            // Entry] but not in the other groups.
            if (key == QLatin1String("GenericName") || key == QLatin1String("Comment") ||
                key == QLatin1String("Keywords") || (key == QLatin1String("Name") && group != QLatin1String("[Desktop Entry]"))) {
                const QString translated = key + u'[' + language + QStringLiteral("]=");
                EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].startsWith(translated))
                    << group.toStdString() << " " << key.toStdString() << " has no " << translated.toStdString();
            }
        }

        // Each text element in English, then the same in the language.
        QXmlStreamReader xml(metainfo);
        // Holds the English element still waiting for its translation. The element name put in
        // front keeps it non-empty even when the text is empty, so isEmpty() means that nothing is
        // waiting.
        QString englishElement;
        while (!xml.atEnd()) {
            if (!xml.readNext() || !xml.isStartElement())
                continue;
            const QString name = xml.name().toString();
            if (!QStringList{"summary", "p", "li", "caption"}.contains(name))
                continue;
            const QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
            if (lang.isEmpty()) {
                // A second English element while one is waiting means the first was not translated
                // into this language. Elements in other languages in between change nothing.
                EXPECT_TRUE(englishElement.isEmpty()) << englishElement.toStdString() << " has no translation";
                englishElement = name + QStringLiteral(": ") + xml.readElementText();
            } else if (lang == language) {
                EXPECT_FALSE(englishElement.isEmpty()) << name.toStdString() << " in " << lang.toStdString() << " follows no English one";
                englishElement.clear();
            }
        }
        // The last English element has no successor to report it, so it is checked after the loop.
        EXPECT_TRUE(englishElement.isEmpty()) << englishElement.toStdString() << " has no translation";
    }
}
