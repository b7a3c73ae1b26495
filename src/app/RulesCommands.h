#pragma once

#include "routing/RulesDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QTextStream;
struct CommandLine;
class Platform;

// `pathwick --validate FILE`, `--export [FILE]` and `--import FILE [--merge]`. FILE `-` is
// standard input (or output, for --export).
namespace RulesCommands {

// The most a rules document may hold: ten thousand rules take about three megabytes.
inline constexpr qint64 maxDocumentBytes = 64 * 1024 * 1024;

// What the user sees for FILE in messages: "<stdin>" for `-`.
QString displayName(const QString &file);

// Every problem of `bytes`: the reader's, then a warning for each rule whose regular expression
// does not compile (kept as it is: such a rule never matches).
DocumentReading check(const QByteArray &bytes);

// Reads FILE, or standard input for `-`, through the bounded reader; none, with a message on
// `err`, when it cannot.
std::optional<QByteArray> readInput(const QString &file, QTextStream &err);

// Prints one line per problem on `out`; returns 0 when none is an error, else 1.
int validate(const QString &file, QTextStream &out, QTextStream &err);

// The user's rules and settings, as the settings file holds them now, to FILE or `out`.
int exportRules(const QString &file, QTextStream &out, QTextStream &err);

// Checks the whole document first and changes nothing on any error. Goes through the running
// service when there is one (its window and routing change at once), else writes the settings
// file under the lock every writer of it takes. Prints the one-line summary on `out`.
int importRules(const QString &file, bool merge, Platform &platform, QTextStream &out, QTextStream &err);

// The command `line` asks for, on standard output and error.
int run(const CommandLine &line, Platform &platform);

} // namespace RulesCommands
