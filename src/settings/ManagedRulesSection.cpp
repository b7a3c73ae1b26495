#include "settings/ManagedRulesSection.h"

#include "detectors/AppRecord.h"
#include "detectors/BrowserDetector.h"
#include "settings/RuleRow.h"
#include "settings/StyledLabel.h"
#include "storage/ManagedRules.h"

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
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(2);
    layout->addLayout(m_rowsLayout);
    connect(&managed, &ManagedRules::changed, this, &ManagedRulesSection::sync);
    connect(&detector, &BrowserDetector::recordsChanged, this, &ManagedRulesSection::sync);
    sync();
}

void ManagedRulesSection::sync()
{
    // A handful of rules at most: made afresh on each change.
    for (RuleRow *row : std::as_const(m_rows))
        row->retire();
    m_rows.clear();
    for (const Rule &rule : m_managed.rules()) {
        auto *row = new RuleRow(rule, m_store, m_detector, m_appDetector, this);
        row->setLocked(true);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }

    const QStringList problems = m_managed.problems();
    m_notice->setText(problems.isEmpty()
                          ? QString()
                          : tr("Managed rules could not be read, so they do not apply: %1").arg(problems.join(u'\n')));
    m_notice->setVisible(!problems.isEmpty());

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
