/*
 * Shows what ManagedRules holds in three stacked parts: a notice of read problems, a line of
 * locked settings and a scrolling list of locked rows. The constructor builds the empty widgets,
 * and sync() fills them, then and on each change of the managed rules or the browser records.
 * fitRows() sets the scroll area's height from the rows sync() made, and changeEvent() calls it
 * again for a new font.
 */
#include "settings/ManagedRulesSection.h"

#include "detectors/AppRecord.h"
#include "detectors/BrowserDetector.h"
#include "settings/RuleRow.h"
#include "settings/StyledLabel.h"
#include "storage/ManagedRules.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

ManagedRulesSection::ManagedRulesSection(const ManagedRules &managed, RulesStore &store, BrowserDetector &detector,
                                         InstalledAppDetector &appDetector, QWidget *parent)
    : QWidget(parent), m_managed(managed), m_store(store), m_detector(detector), m_appDetector(appDetector)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 0);
    layout->setSpacing(2);
    m_notice = new StyledLabel({}, Style::Text::caption, Style::Tone::orange, StyledLabel::Lines::wrap, this);
    m_notice->setObjectName(QStringLiteral("managedNotice"));
    layout->addWidget(m_notice);
    m_settings = new StyledLabel({}, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, this);
    layout->addWidget(m_settings);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from row to row as in the user's list, not to the area around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    // The stretch stays the last item: sync() inserts at count() - 1 to land above it, so the rows
    // gather at the top.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rows);
    layout->addWidget(m_scroll);
    connect(&managed, &ManagedRules::changed, this, &ManagedRulesSection::sync);
    // The fallback's display name is looked up in the detector's browsers, so new records need a
    // rebuild even when the rules are the same.
    connect(&detector, &BrowserDetector::recordsChanged, this, &ManagedRulesSection::sync);
    sync();
}

void ManagedRulesSection::sync()
{
    // A handful of rules at most: made afresh on each change.
    for (RuleRow *row : std::as_const(m_rows))
        row->retire();
    // fitRows() measures what m_rows holds, so the retired rows must leave it before the new ones
    // are added.
    m_rows.clear();
    for (const Rule &rule : m_managed.rules()) {
        auto *row = new RuleRow(rule, m_store, m_detector, m_appDetector, this);
        row->setLocked(true);
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    }
    fitRows();

    const QStringList problems = m_managed.problems();
    m_notice->setText(problems.isEmpty()
                          ? QString()
                          : tr("Managed rules could not be read, so they do not apply: %1").arg(problems.join(u'\n')));
    m_notice->setVisible(!problems.isEmpty());

    // Each setting is optional, and one left unset adds nothing. A fallback that is set but empty
    // reads "none": with that and unwrapLinks true, the line ends in "fallback browser none, links
    // unwrapped".
    const RulesDocument &locked = m_managed.document();
    QStringList settings;
    if (locked.fallback)
        settings << tr("fallback browser %1").arg(locked.fallback->isEmpty() ? tr("none")
                                                                             : displayName(*locked.fallback, m_detector.browsers()));
    if (locked.fallbackAsk)
        settings << (*locked.fallbackAsk ? tr("ask every time") : tr("no asking"));
    if (locked.unwrapLinks)
        settings << (*locked.unwrapLinks ? tr("links unwrapped") : tr("links not unwrapped"));
    if (locked.removeTracking)
        settings << (*locked.removeTracking ? tr("tracking removed") : tr("tracking kept"));
    m_settings->setText(settings.isEmpty() ? QString()
                                           : tr("Set by your administrator: %1").arg(settings.join(QStringLiteral(", "))));
    m_settings->setVisible(!settings.isEmpty());
    setVisible(!m_rows.isEmpty() || !problems.isEmpty() || !settings.isEmpty());
}

void ManagedRulesSection::fitRows()
{
    // As tall as the rows up to kShownRows, at the font of the moment; the rest scroll.
    int height = 0;
    // Spacing counts between rows only: three rows of 30 with a spacing of 2 give 30 + 32 + 32 =
    // 94. With no rows the height is 0 and the area is hidden.
    for (qsizetype i = 0; i < std::min<qsizetype>(m_rows.size(), kShownRows); ++i)
        height += m_rows.at(i)->sizeHint().height() + (i > 0 ? m_rowsLayout->spacing() : 0);
    m_scroll->setFixedHeight(height);
    m_scroll->setVerticalScrollBarPolicy(m_rows.size() > kShownRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_scroll->setVisible(!m_rows.isEmpty());
}

void ManagedRulesSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRows();
}
