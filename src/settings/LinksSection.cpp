/*
 * Puts two store-backed switches in a column and keeps a pointer to each. storeSwitch() is handed
 * the getter, setter and change signal that belong to each one, so the section holds no setting of
 * its own.
 */
#include "settings/LinksSection.h"

#include "settings/StoreSwitch.h"
#include "settings/SwitchButton.h"
#include "storage/RulesStore.h"

#include <QVBoxLayout>

LinksSection::LinksSection(RulesStore &store, QWidget *parent) : QWidget(parent)
{
    // One switch under another, as the other groups of the preferences show theirs.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Kept as a member because PreferencesPage::showLocks() reaches it through unwrapSwitch(), to
    // show a managed value and disable the switch where one is set. The tracking switch is kept
    // for the same use.
    m_unwrap = storeSwitch(store, tr("Unwrap Redirect Links"),
                           tr("Route the link that a mail or chat redirect (such as Safe Links) carries, "
                              "by its own address, and open it directly."),
                           &RulesStore::unwrapLinksEnabled, &RulesStore::setUnwrapLinksEnabled,
                           &RulesStore::unwrapLinksEnabledChanged, this);
    layout->addWidget(m_unwrap, 0, Qt::AlignLeft);
    m_tracking = storeSwitch(store, tr("Remove Tracking Parameters"),
                             tr("Remove tracking parameters such as utm_source and fbclid from links "
                                "before they are routed and opened."),
                             &RulesStore::removeTrackingEnabled, &RulesStore::setRemoveTrackingEnabled,
                             &RulesStore::removeTrackingEnabledChanged, this);
    layout->addWidget(m_tracking, 0, Qt::AlignLeft);
}
