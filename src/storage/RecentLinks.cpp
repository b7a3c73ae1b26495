/*
 * Keeps a list of recently routed links, newest first, and can mirror it in a JSON file. The event
 * store's signal leads to record(), which adds the link and, while keeping is on, schedules a
 * save; further changes within the delay put that save off. Loading accepts a file as a whole or
 * not at all, and a refused one is renamed aside. The user's switch governs the file alone, and
 * turning it off leaves the list in memory.
 */
#include "storage/RecentLinks.h"

#include "platform/BoundedFile.h"
#include "platform/Scheduler.h"
#include "platform/StateFolder.h"
#include "storage/RulesStore.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr int kVersion = 1;

QJsonArray toJson(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

bool isText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).isString();
}

// Strict on purpose of the caller: a wrong type in a known field refuses the link instead of
// falling back to a default. A value that is no object turns into an empty one and fails at the
// missing "time".
std::optional<RecentLink> linkFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    for (const char *key : {"time", "url", "decision"}) {
        if (!isText(object, key))
            return std::nullopt;
    }
    // These may be absent, since encode leaves them out when they carry nothing, but when present
    // they must be texts.
    for (const char *key : {"arrivedURL", "browser", "profile"}) {
        if (object.contains(QLatin1String(key)) && !isText(object, key))
            return std::nullopt;
    }
    const QJsonValue sources = object.value(QLatin1String("sources"));
    const QJsonValue asked = object.value(QLatin1String("asked"));
    if ((!sources.isUndefined() && !sources.isArray()) || (!asked.isUndefined() && !asked.isBool()))
        return std::nullopt;
    RecentLink link;
    link.time = QDateTime::fromString(object.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (!link.time.isValid())
        return std::nullopt;
    link.time = link.time.toUTC();
    InterceptDebugEvent &event = link.event;
    event.url = object.value(QLatin1String("url")).toString();
    event.decision = object.value(QLatin1String("decision")).toString();
    // encode omits the arrived URL when it equals the URL, so its absence means the two are the
    // same.
    event.arrivedURL = object.value(QLatin1String("arrivedURL")).toString(event.url);
    event.targetBundleID = object.value(QLatin1String("browser")).toString();
    event.targetProfile = object.value(QLatin1String("profile")).toString();
    event.asked = asked.toBool();
    // An absent list becomes an empty array, which leaves the link without sources.
    for (const QJsonValue &source : sources.toArray()) {
        if (!source.isString())
            return std::nullopt;
        event.sourceAppIDs << source.toString();
    }
    return link;
}

} // namespace

RecentLinks::RecentLinks(InterceptDebugStore &events, RulesStore &store, QObject *parent)
    : QObject(parent), m_events(events), m_store(store)
{
    connect(&events, &InterceptDebugStore::lastEventChanged, this, &RecentLinks::record);
}

// Goes through the other constructor, so recording is connected there. The file, scheduler and
// delay must be set before load() and before a link can schedule a save.
RecentLinks::RecentLinks(InterceptDebugStore &events, RulesStore &store, QString file, Scheduler &scheduler,
                         std::chrono::milliseconds saveDelay, QObject *parent)
    : RecentLinks(events, store, parent)
{
    m_file = std::move(file);
    m_scheduler = &scheduler;
    m_saveDelay = saveDelay;
    m_keeping = store.keepRecentLinksEnabled();
    if (m_keeping)
        load();
    connect(&store, &RulesStore::keepRecentLinksEnabledChanged, this, &RecentLinks::keepingChanged);
}

RecentLinks::~RecentLinks() = default;

QString RecentLinks::defaultPath()
{
    return stateFolder() + QStringLiteral("/recent-links.json");
}

void RecentLinks::record()
{
    const std::optional<InterceptDebugEvent> &event = m_events.lastEvent();
    if (!event)
        return;
    m_links.prepend({m_events.lastEventTime(), *event});
    // New links go in at the front, so cutting the end drops the oldest.
    if (m_links.size() > kCapacity)
        m_links.resize(kCapacity);
    Q_EMIT linksChanged();
    if (m_keeping)
        scheduleSave();
}

void RecentLinks::clear()
{
    m_links.clear();
    // A save still waiting would create the file again after its removal, so it is cancelled
    // first.
    m_pendingSave.reset();
    removeFile();
    Q_EMIT linksChanged();
}

void RecentLinks::noteChosen(const QString &linkText, const QString &bundleID, const QString &profile)
{
    // Runs from the oldest link to the newest. If the same URL was asked about twice and neither
    // has a browser yet, the first choice goes to the earlier entry and the next choice to the
    // later one.
    for (auto link = m_links.rbegin(); link != m_links.rend(); ++link) {
        InterceptDebugEvent &event = link->event;
        // A link that was not asked about, or already has its browser, is left alone, so an
        // earlier choice is not overwritten.
        if (event.url != linkText || !event.asked || !event.targetBundleID.isEmpty())
            continue;
        event.targetBundleID = bundleID;
        event.targetProfile = profile;
        Q_EMIT linksChanged();
        if (m_keeping)
            scheduleSave();
        return;
    }
}

void RecentLinks::keepingChanged()
{
    const bool keeping = m_store.keepRecentLinksEnabled();
    // The exchange stores the new value and compares the old one in a single step; a signal
    // without a real change does nothing.
    if (keeping == std::exchange(m_keeping, keeping))
        return;
    if (keeping) {
        // Writes at once what has gathered in memory, without waiting for the next link.
        save();
    } else {
        // What is in memory stays until the program quits; only the file goes.
        m_pendingSave.reset();
        removeFile();
    }
}

void RecentLinks::load()
{
    const BoundedFile::Read read = BoundedFile::read(m_file, kMaxBytes);
    if (read.missing)
        return;
    QString error = read.refusal;
    std::optional<QList<RecentLink>> links;
    // The refusal text stays when the file could not be read; when decoding fails, its reason is
    // put behind the file's name.
    if (read.ok() && !(links = decode(read.bytes, &error)))
        error = QStringLiteral("%1 was not read: %2").arg(m_file, error);
    if (links) {
        m_links = std::move(*links);
        return;
    }
    // Kept for the user rather than written over by the next link.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The time in the name keeps files set aside at different seconds apart. QFile::rename does
    // not overwrite, so if the name is taken the move fails and the shorter warning is logged.
    const QString aside = QStringLiteral("%1.unreadable-%2").arg(m_file, stamp);
    const bool moved = QFile::rename(m_file, aside);
    qCWarning(lcStorage).noquote() << (moved ? QStringLiteral("%1; it is kept as %2, and the recent links start empty")
                                                   .arg(error, aside)
                                             : QStringLiteral("%1; the recent links start empty").arg(error));
}

void RecentLinks::scheduleSave()
{
    // A new context object replaces the old one and so drops the save waiting on it; a run of
    // links ends in one write, `m_saveDelay` after the last.
    m_pendingSave = std::make_unique<QObject>();
    m_scheduler->after(m_saveDelay, m_pendingSave.get(), [this] {
        m_pendingSave.reset();
        save();
    });
}

void RecentLinks::saveNow()
{
    // Does the waiting save early. With none waiting, no change is outstanding and nothing is
    // written.
    if (m_pendingSave) {
        m_pendingSave.reset();
        save();
    }
}

void RecentLinks::save()
{
    if (m_file.isEmpty() || !m_keeping)
        return;
    // Where the user has been is for the user alone.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // Set at each save, so that a folder that already existed with wider permissions is narrowed
    // too.
    QFile::setPermissions(QFileInfo(m_file).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
    // the previous file whole. Permissions are narrowed before the links are written, so that
    // others cannot read them in between.
    QSaveFile out(m_file);
    const bool written = out.open(QIODevice::WriteOnly)
                      && out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
                      && out.write(encode(m_links)) >= 0 && out.commit();
    // The flag is touched only on failure, so the first failed save warns and later ones stay
    // silent.
    if (!written && !std::exchange(m_warnedUnwritable, true))
        qCWarning(lcStorage).noquote() << QStringLiteral("Cannot write the recent links to %1: %2; they are kept in memory only")
                                              .arg(m_file, out.errorString());
}

void RecentLinks::removeFile()
{
    if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
        QFile::remove(m_file);
}

// Optional fields are written only when they say something; linkFrom fills in the same defaults,
// so the two must be changed together.
QByteArray RecentLinks::encode(const QList<RecentLink> &links)
{
    QJsonArray array;
    for (const RecentLink &link : links) {
        const InterceptDebugEvent &event = link.event;
        QJsonObject object{{QStringLiteral("time"), link.time.toUTC().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("url"), event.url},
                           {QStringLiteral("decision"), event.decision},
                           {QStringLiteral("sources"), toJson(event.sourceAppIDs)}};
        if (event.arrivedURL != event.url)
            object.insert(QStringLiteral("arrivedURL"), event.arrivedURL);
        if (!event.targetBundleID.isEmpty())
            object.insert(QStringLiteral("browser"), event.targetBundleID);
        if (!event.targetProfile.isEmpty())
            object.insert(QStringLiteral("profile"), event.targetProfile);
        if (event.asked)
            object.insert(QStringLiteral("asked"), true);
        array.append(object);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), kVersion}, {QStringLiteral("links"), array}})
        .toJson(QJsonDocument::Compact);
}

// Gives the whole list or none: one malformed link refuses the file, and load() then keeps it
// aside instead of losing that link at the next save. `error` may be null.
std::optional<QList<RecentLink>> RecentLinks::decode(const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<QList<RecentLink>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(parse.errorString());
    const QJsonObject root = document.object();
    // A document that is not an object gives an empty root here, so it fails this check as well.
    // The version must match exactly.
    if (root.value(QLatin1String("version")) != QJsonValue(kVersion) || !root.value(QLatin1String("links")).isArray())
        return fail(QStringLiteral("not a list of recent links"));
    QList<RecentLink> links;
    for (const QJsonValue &value : root.value(QLatin1String("links")).toArray()) {
        std::optional<RecentLink> link = linkFrom(value);
        if (!link)
            return fail(QStringLiteral("link %1 is not one this program wrote").arg(links.size() + 1));
        // Links beyond the capacity are still checked but not kept; as the file is newest first,
        // these are the oldest.
        if (links.size() < kCapacity)
            links << std::move(*link);
    }
    return links;
}
