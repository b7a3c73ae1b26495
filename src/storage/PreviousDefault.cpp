/*
 * Remembers which browser was the default before Pathwick, so that it can be given back.
 * makePathwickDefault() reads the current defaults, records those that are not Pathwick's and only
 * then asks the desktop for the change; restore() applies the record and erases it after success.
 * The record is compact JSON, kept in the settings or, without any, in memory, and recorded()
 * decodes it anew on each call. The desktop's answers come through callbacks, which check a
 * QPointer because this object may be gone by then.
 */
#include "storage/PreviousDefault.h"

#include "platform/DesktopIntegration.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace {

// These names are part of the stored record; after a rename, entries already saved would no longer
// be found.
const QString kWebBrowser = QStringLiteral("webBrowser");
const QString kTypes = QStringLiteral("types");

// Later on the event loop, as when the desktop answers.
void later(QObject *context, std::function<void()> job)
{
    // The context object guards the job: if it is destroyed first, the job does not run.
    QTimer::singleShot(0, context, std::move(job));
}

} // namespace

PreviousDefault::PreviousDefault(DesktopIntegration &desktop, std::unique_ptr<QSettings> settings,
                                 QObject *parent)
    : QObject(parent), m_desktop(desktop), m_settings(std::move(settings))
{
}

PreviousDefault::PreviousDefault(DesktopIntegration &desktop, QObject *parent)
    : QObject(parent), m_desktop(desktop)
{
}

PreviousDefault::~PreviousDefault() = default;

QByteArray PreviousDefault::encode(const BrowserDefaults &defaults)
{
    QJsonObject types;
    for (auto it = defaults.byType.begin(); it != defaults.byType.end(); ++it)
        types.insert(it.key(), it.value());
    QJsonObject object;
    // Left out when empty, because decode() requires an entry that is present to be a desktop ID.
    if (!defaults.webBrowser.isEmpty())
        object.insert(kWebBrowser, defaults.webBrowser);
    object.insert(kTypes, types);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Accepts a record whole or not at all: one unknown type or one bad ID discards everything. A
// missing "types" entry is allowed, but one that is not an object is not.
std::optional<BrowserDefaults> PreviousDefault::decode(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    BrowserDefaults defaults;
    if (object.contains(kWebBrowser)) {
        defaults.webBrowser = object.value(kWebBrowser).toString();
        if (!BrowserDefaults::isDesktopID(defaults.webBrowser))
            return std::nullopt;
    }
    const QJsonValue types = object.value(kTypes);
    if (!types.isUndefined() && !types.isObject())
        return std::nullopt;
    const QStringList known = BrowserDefaults::webTypes();
    const QJsonObject typeObject = types.toObject();
    for (auto it = typeObject.begin(); it != typeObject.end(); ++it) {
        const QString id = it.value().toString();
        if (!known.contains(it.key()) || !BrowserDefaults::isDesktopID(id))
            return std::nullopt;
        defaults.byType.insert(it.key(), id);
    }
    if (defaults.isEmpty())
        return std::nullopt;
    return defaults;
}

std::optional<BrowserDefaults> PreviousDefault::recorded() const
{
    if (!m_settings)
        return decode(m_inMemory);
    // Picks up what another process has written to the settings since the last read.
    m_settings->sync();
    const QVariant value = m_settings->value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return decode(value.toByteArray());
}

std::optional<QString> PreviousDefault::recordedName() const
{
    const std::optional<BrowserDefaults> record = recorded();
    if (!record)
        return std::nullopt;
    const QString id = record->applications().constFirst();
    // Without a known name the ID loses its suffix: "example.desktop" is shown as "example".
    return m_desktop.applicationName(id).value_or(id.chopped(int(QStringLiteral(".desktop").size())));
}

void PreviousDefault::write(const std::optional<BrowserDefaults> &defaults)
{
    if (!m_settings) {
        m_inMemory = defaults ? encode(*defaults) : QByteArray();
        Q_EMIT recordChanged();
        return;
    }
    if (defaults)
        m_settings->setValue(key, encode(*defaults));
    else
        m_settings->remove(key);
    // Synced before the signal, so a slot that calls recorded() already gets the new state.
    m_settings->sync();
    Q_EMIT recordChanged();
}

void PreviousDefault::makePathwickDefault()
{
    QPointer<PreviousDefault> self(this);
    m_desktop.readBrowserDefaults([self](const BrowserDefaults &now) {
        if (!self)
            return;
        // What is Pathwick already was recorded before it became so, and stays as recorded.
        BrowserDefaults merged = self->recorded().value_or(BrowserDefaults());
        const BrowserDefaults others = now.without(ownDesktopID);
        if (!others.webBrowser.isEmpty())
            merged.webBrowser = others.webBrowser;
        for (auto it = others.byType.begin(); it != others.byType.end(); ++it)
            merged.byType.insert(it.key(), it.value());
        // An unchanged record is not written again and sends no signal. With nothing recorded, the
        // empty optional differs from any value, so the first record is written.
        if (!merged.isEmpty() && merged != self->recorded())
            self->write(merged);
        // Must follow the recording, since once the desktop switches, the earlier handlers can no
        // longer be read from it.
        self->m_desktop.offerAsDefaultBrowser([self] {
            if (self)
                self->checkPathwickDefault();
        });
    });
}

void PreviousDefault::checkPathwickDefault()
{
    QPointer<PreviousDefault> self(this);
    m_desktop.readBrowserDefaults([self](const BrowserDefaults &now) {
        if (!self)
            return;
        // Where the desktop names no web browser of its own, the handler of https links is it.
        const QString browser = now.webBrowser.isEmpty()
            ? now.byType.value(QStringLiteral("x-scheme-handler/https")) : now.webBrowser;
        self->m_isDefault = browser == ownDesktopID;
        Q_EMIT self->defaultStateChanged();
    });
}

// Passes an empty string to `done` on success and a message otherwise. `done` is not called if
// this object is destroyed before the answer.
void PreviousDefault::restore(std::function<void(const QString &)> done)
{
    const std::optional<BrowserDefaults> record = recorded();
    if (!record) {
        later(this, [done] {
            done(tr("No previous default browser was recorded. Pathwick records it when it makes "
                    "itself the default browser."));
        });
        return;
    }
    // Every application is checked before anything is applied, so a missing one leaves the current
    // defaults untouched.
    for (const QString &id : record->applications()) {
        if (!m_desktop.applicationName(id)) {
            later(this, [done, id] {
                done(tr("%1 is no longer installed, so it cannot be made the default browser "
                        "again.").arg(id));
            });
            return;
        }
    }
    QPointer<PreviousDefault> self(this);
    m_desktop.applyBrowserDefaults(*record, [self, done](const QString &error) {
        if (!self)
            return;
        if (!error.isEmpty()) {
            done(tr("The previous default browser could not be restored: %1").arg(error));
            // The record is kept after a failure, so restoring can be tried again.
            return;
        }
        self->write(std::nullopt);
        self->checkPathwickDefault();
        done({});
    });
}
