/*
 * Lays out one row with a caption and two switches for link handling. Each switch is built by
 * storeSwitch() from a getter, a setter and a change signal of RulesStore, so the section holds no
 * setting itself, just pointers to its two child switches.
 */
#include "settings/LinksSection.h"

#include "settings/StoreSwitch.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "storage/RulesStore.h"

#include <QHBoxLayout>

LinksSection::LinksSection(RulesStore &store, QWidget *parent) : QWidget(parent)
{
    // Laid out like the footer below it, so that the two read as one bar of settings.
    auto *layout = new QHBoxLayout(this);
    // There is no bottom margin, so the gap to whatever sits below is left to that neighbour.
    layout->setContentsMargins(16, 10, 16, 0);
    layout->setSpacing(12);

    auto *caption = new StyledLabel(tr("Links:"), Style::Text::callout, Style::Tone::secondary,
                                    StyledLabel::Lines::one, this);
    // Fixed in both directions keeps the caption at its size hint.
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(caption);
    m_unwrap = storeSwitch(store, tr("Unwrap Redirect Links"),
                           tr("Route the link that a mail or chat redirect (such as Safe Links) carries, "
                              "by its own address, and open it directly."),
                           &RulesStore::unwrapLinksEnabled, &RulesStore::setUnwrapLinksEnabled,
                           &RulesStore::unwrapLinksEnabledChanged, this);
    layout->addWidget(m_unwrap);
    m_tracking = storeSwitch(store, tr("Remove Tracking Parameters"),
                             tr("Remove tracking parameters such as utm_source and fbclid from links "
                                "before they are routed and opened."),
                             &RulesStore::removeTrackingEnabled, &RulesStore::setRemoveTrackingEnabled,
                             &RulesStore::removeTrackingEnabledChanged, this);
    layout->addWidget(m_tracking);
    // The stretch takes the spare width, which keeps the caption and switches together at the
    // leading edge.
    layout->addStretch(1);
}
