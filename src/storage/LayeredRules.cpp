/*
 * Lays the managed rules and settings over the user's own and presents both as one source. The
 * combined rule list is cached and built anew when either layer signals a change, while the
 * fallback and rewrite getters read both layers at each call. Both layers are held by reference
 * and must outlive this object.
 */
#include "storage/LayeredRules.h"

#include "storage/ManagedRules.h"
#include "storage/RulesStore.h"

LayeredRules::LayeredRules(const RulesStore &user, const ManagedRules &managed, QObject *parent)
    : QObject(parent), m_user(user), m_managed(managed)
{
    rebuild();
    connect(&user, &RulesStore::rulesChanged, this, &LayeredRules::rebuild);
    connect(&managed, &ManagedRules::changed, this, &LayeredRules::rebuild);
    // These leave the rule list as it is, so the signal is passed on without a rebuild.
    for (auto fallbackChanged : {&RulesStore::fallbackBrowserIDChanged, &RulesStore::fallbackProfileChanged,
                                 &RulesStore::fallbackPrivateChanged, &RulesStore::fallbackAskChanged})
        connect(&user, fallbackChanged, this, &LayeredRules::changed);
}

void LayeredRules::rebuild()
{
    const QList<Rule> &managed = m_managed.rules();
    // Marks the border in the joined list: with 2 managed and 3 user rules, indexes 0 and 1 are
    // managed.
    m_managedCount = managed.size();
    // Without managed rules, the user's own list, shared as it is.
    m_rules = managed.isEmpty() ? m_user.rules() : managed + m_user.rules();
    Q_EMIT changed();
}

const QString &LayeredRules::fallbackBrowserID() const
{
    // A managed value counts as soon as it is set, even when it is an empty text. The result is a
    // reference into one of the layers; value_or would give a temporary that could not be returned
    // this way.
    const std::optional<QString> &locked = m_managed.document().fallback;
    return locked ? *locked : m_user.fallbackBrowserID();
}

bool LayeredRules::fallbackAsk() const
{
    return m_managed.document().fallbackAsk.value_or(m_user.fallbackAsk());
}

const QString &LayeredRules::fallbackProfile() const
{
    const std::optional<QString> &locked = m_managed.document().fallbackProfile;
    return locked ? *locked : m_user.fallbackProfile();
}

bool LayeredRules::fallbackPrivate() const
{
    return m_managed.document().fallbackPrivate.value_or(m_user.fallbackPrivate());
}

RewriteOptions LayeredRules::rewriteOptions() const
{
    const RulesDocument &locked = m_managed.document();
    return {locked.unwrapLinks.value_or(m_user.unwrapLinksEnabled()),
            locked.removeTracking.value_or(m_user.removeTrackingEnabled())};
}
