/*
 * Carries rules and settings between the store and a rules document. importBytes() parses raw
 * bytes and hands a readable document to importInto(), which drops the rules an administrator
 * owns, copies the settings file beside itself and only then lets apply() change the store.
 * apply() leaves the rule list to importedRules(), which works on plain lists, and then sets the
 * fallback and switches that differ. One Summary collects the counts and names on the way, and
 * Outcome::line() puts it into words.
 */
#include "storage/RulesImport.h"

#include "storage/RulesStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

namespace {

// Free functions have no tr() of their own; this supplies one that looks translations up under the
// context RulesImport, so the context name must match the translation files.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RulesImport)
};

// Sets one setting where the document gives it another value, and notes it. One it gives as it
// is stays untouched, so that the settings file keeps its keys as they were (an undo of an import
// then writes the file from before it byte for byte).
template <typename T, typename Getter, typename Setter>
void take(const std::optional<T> &given, const QString &name, Getter get, Setter set, QStringList &changed)
{
    if (!given || get() == *given)
        return;
    changed.append(name);
    set(*given);
}

} // namespace

QString RulesImport::Summary::text() const
{
    // Only the number added picks the singular. Each arg() fills the lowest placeholder left, so
    // the calls must stay in this order, while a translation may move the placeholders.
    QString line = (added == 1 ? Texts::tr("%1 rule added, %2 removed, %3 changed, %4 kept")
                               : Texts::tr("%1 rules added, %2 removed, %3 changed, %4 kept"))
                       .arg(added)
                       .arg(removed)
                       .arg(changed)
                       .arg(kept);
    // The settings by their names in the document, which no language changes.
    if (!settingsChanged.isEmpty())
        line += Texts::tr("; %1 changed").arg(settingsChanged.join(QStringLiteral(", ")));
    if (managedLeftOut > 0)
        line += Texts::tr("; %1 left out, set by your administrator").arg(managedLeftOut);
    return line;
}

QString RulesImport::Outcome::line() const
{
    QString text = Texts::tr("Imported: %1").arg(summary.text());
    if (!keptAs.isEmpty())
        text += Texts::tr("; the settings before it are kept in %1").arg(keptAs);
    return text;
}

RulesDocument RulesImport::documentOf(const RulesStore &store)
{
    // Each field here has its counterpart in apply(); a setting added to only one of them would
    // not survive an export followed by an import.
    RulesDocument document;
    document.rules = store.rules();
    document.fallback = store.fallbackBrowserID();
    document.fallbackProfile = store.fallbackProfile();
    document.fallbackPrivate = store.fallbackPrivate();
    document.fallbackAsk = store.fallbackAsk();
    document.unwrapLinks = store.unwrapLinksEnabled();
    document.removeTracking = store.removeTrackingEnabled();
    return document;
}

QString RulesImport::exportToFile(const RulesStore &store, const QString &path)
{
    const std::optional<QByteArray> bytes = writeRulesDocument(documentOf(store));
    if (!bytes)
        return Texts::tr("the rules hold text that cannot be written as UTF-8");
    // A full disk must not leave half a document where a good one was.
    QSaveFile target(path);
    // QSaveFile writes to a temporary file that takes the target's place only at commit(). A
    // failed open or a short write ends the chain before that, so a document already at the path
    // stays as it was.
    if (!target.open(QIODevice::WriteOnly) || target.write(*bytes) != bytes->size() || !target.commit())
        return Texts::tr("cannot write %1: %2").arg(path, target.errorString());
    return {};
}

// Merging A, B, C with a changed B and a new D gives A, B, C, D, the new B in the old one's place:
// 1 added, 1 changed, 2 kept. Replacing gives B, D: 1 added, 1 changed, 2 removed. Replacing takes
// the document's order, and a rule that only moved counts as kept.
QList<Rule> RulesImport::importedRules(const QList<Rule> &current, const QList<Rule> &incoming, Mode mode,
                                       Summary *summary)
{
    Summary counts;
    QHash<QUuid, qsizetype> currentPlace;
    currentPlace.reserve(current.size());
    for (qsizetype i = 0; i < current.size(); ++i)
        currentPlace.insert(current.at(i).id, i);

    // A merge starts from the whole current list, so the positions in currentPlace hold for the
    // result too; they stay right because new rules go only at the end.
    QList<Rule> result = mode == Mode::merge ? current : QList<Rule>();
    result.reserve(mode == Mode::merge ? current.size() + incoming.size() : incoming.size());
    QSet<QUuid> arrived;
    arrived.reserve(incoming.size());
    for (const Rule &rule : incoming) {
        arrived.insert(rule.id);
        const auto place = currentPlace.constFind(rule.id);
        if (place == currentPlace.cend())
            ++counts.added;
        else if (current.at(*place) == rule)
            ++counts.kept;
        else
            ++counts.changed;
        if (mode == Mode::replace)
            result.append(rule);
        else if (place == currentPlace.cend())
            result.append(rule);
        else
            result[*place] = rule;
    }
    // Current rules the document does not name are already in a merged result and were never put
    // in a replaced one, so only their counts remain to be settled.
    for (const Rule &rule : current) {
        if (arrived.contains(rule.id))
            continue;
        if (mode == Mode::merge)
            ++counts.kept;
        else
            ++counts.removed;
    }
    if (summary)
        *summary = counts;
    return result;
}

RulesImport::Summary RulesImport::apply(RulesStore &store, const RulesDocument &document, Mode mode)
{
    Summary summary;
    // This overwrites the whole summary, so it must run before any setting's name is added to it.
    QList<Rule> rules = importedRules(store.rules(), document.rules, mode, &summary);
    store.setRules(std::move(rules));
    QStringList &changed = summary.settingsChanged;
    take(document.fallback, QStringLiteral("fallback"), [&] { return store.fallbackBrowserID(); },
         [&](const QString &v) { store.setFallbackBrowserID(v); }, changed);
    take(document.fallbackProfile, QStringLiteral("fallbackProfile"), [&] { return store.fallbackProfile(); },
         [&](const QString &v) { store.setFallbackProfile(v); }, changed);
    take(document.fallbackPrivate, QStringLiteral("fallbackPrivate"), [&] { return store.fallbackPrivate(); },
         [&](bool v) { store.setFallbackPrivate(v); }, changed);
    take(document.fallbackAsk, QStringLiteral("fallbackAsk"), [&] { return store.fallbackAsk(); },
         [&](bool v) { store.setFallbackAsk(v); }, changed);
    take(document.unwrapLinks, QStringLiteral("unwrapLinks"), [&] { return store.unwrapLinksEnabled(); },
         [&](bool v) { store.setUnwrapLinksEnabled(v); }, changed);
    take(document.removeTracking, QStringLiteral("removeTracking"), [&] { return store.removeTrackingEnabled(); },
         [&](bool v) { store.setRemoveTrackingEnabled(v); }, changed);
    return summary;
}

RulesImport::Outcome RulesImport::importInto(RulesStore &store, const RulesDocument &given, Mode mode,
                                             const QList<Rule> &managed, const QDateTime &now)
{
    Outcome outcome;
    RulesDocument document = given;
    QSet<QUuid> locked;
    for (const Rule &rule : managed)
        locked.insert(rule.id);
    const int leftOut = int(document.rules.removeIf([&](const Rule &rule) { return locked.contains(rule.id); }));
    const QString file = store.fileName();
    if (!file.isEmpty()) {
        // The copy is to hold what the user had, edits not yet written included; with none, the
        // file as it is, byte for byte.
        const bool existed = QFileInfo::exists(file);
        // Whether the file existed is settled before this save, which may create it; a file first
        // made here gets no copy.
        if (store.savePending())
            store.saveAtOnce();
        if (existed) {
            const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QString copy = QStringLiteral("%1.before-import-%2").arg(file, stamp);
            // Two imports within one second share a stamp, so the second copy ends in -2 and a
            // third in -3. QFile::copy() does not overwrite, so it needs a free name.
            for (int n = 2; QFileInfo::exists(copy); ++n)
                copy = QStringLiteral("%1.before-import-%2-%3").arg(file, stamp).arg(n);
            QFile source(file);
            if (!source.copy(copy)) {
                outcome.error = Texts::tr("cannot keep the settings as they are in %1: %2; nothing was imported")
                                    .arg(copy, source.errorString());
                return outcome;
            }
            outcome.keptAs = copy;
        }
    }
    outcome.summary = apply(store, document, mode);
    // Set after apply(), whose summary replaces the whole one and does not count these rules.
    outcome.summary.managedLeftOut = leftOut;
    store.saveAtOnce();
    return outcome;
}

RulesImport::Outcome RulesImport::importBytes(RulesStore &store, const QByteArray &bytes, Mode mode,
                                              const QString &name, const QList<Rule> &managed)
{
    const DocumentReading reading = readRulesDocument(bytes);
    if (!reading.document) {
        QStringList lines;
        for (const DocumentProblem &problem : reading.problems) {
            if (!problem.warning)
                lines.append(problem.text(name));
        }
        Outcome refused;
        refused.error = lines.join(u'\n');
        return refused;
    }
    return importInto(store, *reading.document, mode, managed);
}
