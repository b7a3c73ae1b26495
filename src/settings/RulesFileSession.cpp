/*
 * Reads a rules document into the store and writes the store out to one, handing failures back as
 * text for the caller to show. An import is limited in size and runs as one named change of the
 * rule history.
 */
#include "settings/RulesFileSession.h"

#include "platform/BoundedFile.h"
#include "settings/RuleHistory.h"
#include "storage/ManagedRules.h"
#include "storage/RulesImport.h"
#include "storage/RulesStore.h"

#include <QFileInfo>

namespace {

constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

} // namespace

RulesFileSession::RulesFileSession(RulesStore &store, const ManagedRules *managed)
    : m_store(store), m_managed(managed)
{
}

RulesFileSession::Result RulesFileSession::importFile(const QString &path)
{
    const BoundedFile::Read read = BoundedFile::read(path, kMaxBytes);
    if (read.missing)
        return {false, tr("%1: no such file").arg(path)};
    if (!read.ok())
        return {false, read.refusal};
    RulesImport::Outcome outcome;
    // The callback must have run by the time this call returns, since outcome is read right after
    // it.
    RuleHistory::of(m_store).changeWithSettings(tr("Import “%1”").arg(QFileInfo(path).fileName()), [&] {
        outcome = RulesImport::importBytes(m_store, read.bytes, RulesImport::Mode::replace, path,
                                           m_managed ? m_managed->rules() : QList<Rule>());
    });
    if (!outcome.error.isEmpty())
        return {false, outcome.error};
    return {true, outcome.line()};
}

QString RulesFileSession::exportFile(const QString &path) const
{
    return RulesImport::exportToFile(m_store, path);
}
