/*
 * Checks, exports and imports rules documents for the command line and turns each result into an
 * exit status: 0 for success, 1 for failure, 2 when the mode is none of the three. run() picks the
 * command and lends it both output streams. Validating and importing share one path, readInput()
 * and then check(), so the same bytes give the same problems in both. Exporting loads a copy of
 * the stored settings instead. An import ends either in the running service or in a store opened
 * here, never in both.
 */
#include "app/RulesCommands.h"

#include "app/CommandLine.h"
#include "app/ServiceClient.h"
#include "app/StoredSettingsCopy.h"
#include "platform/BoundedFile.h"
#include "platform/EventLoopScheduler.h"
#include "platform/Platform.h"
#include "platform/RunningApplications.h"
#include "storage/ManagedRules.h"
#include "storage/RulesImport.h"
#include "storage/RulesStore.h"
#include "storage/UserSettings.h"
#include "ui/RegexValidation.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

namespace {

// Gives the free functions here a tr() with the context "RulesCommands", since they have no
// QObject class to take one from.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RulesCommands)
};

void printProblems(const QString &file, const QList<DocumentProblem> &problems, QTextStream &stream)
{
    const QString name = RulesCommands::displayName(file);
    for (const DocumentProblem &problem : problems)
        stream << problem.text(name) << '\n';
}

// Standard input is a pipe or a terminal, never a file to open by name: read it to its end, up
// to the bound.
std::optional<QByteArray> readStandardInput(QTextStream &err)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        err << "pathwick: " << Texts::tr("cannot read standard input: %1").arg(in.errorString()) << '\n';
        return std::nullopt;
    }
    // One byte past the bound tells a full document from an oversized one without reading the
    // rest: 67108864 bytes pass, while a 67108865th is enough to refuse.
    QByteArray bytes = in.read(RulesCommands::maxDocumentBytes + 1);
    if (bytes.size() > RulesCommands::maxDocumentBytes) {
        err << "pathwick: "
            << Texts::tr("standard input holds more than %1 bytes, more than a rules document can")
                   .arg(RulesCommands::maxDocumentBytes)
            << '\n';
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString RulesCommands::displayName(const QString &file)
{
    return file == QLatin1String("-") ? QStringLiteral("<stdin>") : file;
}

DocumentReading RulesCommands::check(const QByteArray &bytes)
{
    DocumentReading reading = readRulesDocument(bytes);
    // Without a document there are no rules whose patterns could be tested, so the reader's
    // problems stand alone.
    if (!reading.document)
        return reading;
    const QList<Rule> &rules = reading.document->rules;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // Rules are counted from 1 in messages: the one at index 0 is reported as rule 1.
        if (const std::optional<QString> error = ruleRegexError(rules.at(i)))
            reading.problems.append({int(i + 1), rules.at(i).id.toString(QUuid::WithoutBraces).toUpper(),
                                     QStringLiteral("pattern"), *error, true});
    }
    return reading;
}

// None means that the message has already been printed, so callers just return 1. Empty standard
// input is no failure here: it comes back as an empty array for check() to judge.
std::optional<QByteArray> RulesCommands::readInput(const QString &file, QTextStream &err)
{
    if (file == QLatin1String("-"))
        return readStandardInput(err);
    BoundedFile::Read read = BoundedFile::read(file, maxDocumentBytes);
    if (read.missing) {
        err << "pathwick: " << Texts::tr("%1: no such file").arg(file) << '\n';
        return std::nullopt;
    }
    if (!read.ok()) {
        err << "pathwick: " << read.refusal << '\n';
        return std::nullopt;
    }
    // A member is not moved implicitly on return; without the move, up to 64 MB would be copied.
    return std::move(read.bytes);
}

int RulesCommands::validate(const QString &file, QTextStream &out, QTextStream &err)
{
    const std::optional<QByteArray> bytes = readInput(file, err);
    if (!bytes)
        return 1;
    const DocumentReading reading = check(*bytes);
    printProblems(file, reading.problems, out);
    return reading.hasErrors() ? 1 : 0;
}

int RulesCommands::exportRules(const QString &file, QTextStream &out, QTextStream &err)
{
    // Read from a copy, so that loading (which may migrate old entries) writes nothing.
    StoredSettingsCopy copy;
    const RulesStore &store = copy.store();
    // No file name and `-` both mean standard output.
    if (!file.isEmpty() && file != QLatin1String("-")) {
        if (const QString error = RulesImport::exportToFile(store, file); !error.isEmpty()) {
            err << "pathwick: " << error << '\n';
            return 1;
        }
        return 0;
    }
    const std::optional<QByteArray> bytes = writeRulesDocument(RulesImport::documentOf(store));
    if (!bytes) {
        err << "pathwick: " << Texts::tr("the stored rules hold text that cannot be written as UTF-8") << '\n';
        return 1;
    }
    // The document goes out through a second handle on stdout, as bytes that no text stream
    // re-encodes. Flushing first keeps anything buffered in `out` ahead of it.
    out.flush();
    QFile stdoutFile;
    if (!stdoutFile.open(stdout, QIODevice::WriteOnly) || stdoutFile.write(*bytes) != bytes->size()) {
        err << "pathwick: " << Texts::tr("cannot write to standard output") << '\n';
        return 1;
    }
    return 0;
}

int RulesCommands::importRules(const QString &file, bool merge, Platform &platform, QTextStream &out,
                               QTextStream &err)
{
    const std::optional<QByteArray> bytes = readInput(file, err);
    if (!bytes)
        return 1;
    const DocumentReading reading = check(*bytes);
    // Problems go to `err` here, not to `out` as in validate(), which leaves `out` to the summary.
    // Pattern warnings alone do not stop the import; a missing document does.
    printProblems(file, reading.problems, err);
    if (!reading.document) {
        err << "pathwick: " << Texts::tr("nothing was imported") << '\n';
        return 1;
    }
    const RulesImport::Mode mode = merge ? RulesImport::Mode::merge : RulesImport::Mode::replace;
    // One writer at a time: the running service holds the rules in memory and would write its
    // own over the file, so it takes the import itself.
    if (ServiceClient::serviceRunning()) {
        QString summary;
        // The service gets the raw bytes, not the parsed document, and reads them again itself.
        if (const QString error = ServiceClient::importRules(*bytes, merge, &summary, *platform.processes());
            !error.isEmpty()) {
            err << "pathwick: " << error << '\n';
            return 1;
        }
        out << summary << '\n';
        return 0;
    }
    std::unique_ptr<QSettings> settings = UserSettings::open();
    if (!settings) {
        err << "pathwick: " << Texts::tr("the settings file cannot be written; nothing was imported") << '\n';
        return 1;
    }
    // Declared before the store that uses it, and so destroyed after it.
    EventLoopScheduler scheduler;
    RulesStore store(std::move(settings), scheduler);
    const ManagedRules managed(ManagedRules::systemFolders());
    const RulesImport::Outcome outcome = RulesImport::importInto(store, *reading.document, mode, managed.rules());
    if (!outcome.error.isEmpty()) {
        err << "pathwick: " << outcome.error << '\n';
        return 1;
    }
    out << outcome.line() << '\n';
    return 0;
}

int RulesCommands::run(const CommandLine &line, Platform &platform)
{
    // Both streams are buffered and flush when they are destroyed, as this function returns.
    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (line.mode) {
    case CommandLine::Mode::validateRules: return validate(line.rulesFile, out, err);
    case CommandLine::Mode::exportRules: return exportRules(line.rulesFile, out, err);
    case CommandLine::Mode::importRules: return importRules(line.rulesFile, line.merge, platform, out, err);
    default: break;
    }
    return 2;
}
