/*
 * Builds a bar whose add and remove buttons act on shared state and holds no rules or selection
 * itself. Adding only sets a flag in the SettingsViewState, which SettingsView answers by opening
 * the editor, while removing passes the store and the state to removeSelectedRule. Selection
 * changes come back by signal and switch the remove button on or off.
 */
#include "settings/SettingsFooter.h"

#include "settings/RoundedPanel.h"
#include "settings/SettingsViewState.h"
#include "ui/Divider.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include <cmath>

namespace {

// The symbol's size and the button's frame follow the font, so that they stay in proportion
// with the texts around them: 14 in 28 x 22 at a 15-pixel line.
int symbolSize(const QWidget *widget)
{
    // A 30-pixel line gives 28, hence a button of 56 x 36; lines under 15 pixels stay at 14.
    return std::max(14, int(std::lround(widget->fontMetrics().height() * 14.0 / 15.0)));
}

QToolButton *symbolButton(const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    const int size = symbolSize(parent);
    button->setFixedSize(size * 2, size + 8);
    button->setIconSize(QSize(size, size));
    button->setToolTip(help);
    // It shows only a symbol: a screen reader says what it does.
    button->setAccessibleName(help);
    return button;
}

} // namespace

SettingsFooter::SettingsFooter(RulesStore &store, SettingsViewState &state, QWidget *parent)
    : QWidget(parent), m_store(store), m_state(state)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(10, 6, 10, 8);
    m_layout->setSpacing(12);

    // Outlined in the secondary colour at 30 %.
    auto *pair = new RoundedPanel(4, 0, Style::kSecondaryOpacity * 0.30, this);
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(1, 1, 1, 1);
    pairLayout->setSpacing(0);
    m_add = symbolButton(tr("Add rule"), pair);
    connect(m_add, &QToolButton::clicked, this, [&state] { state.setShowingAddRule(true); });
    pairLayout->addWidget(m_add);
    auto *divider = new Divider(Qt::Vertical, pair);
    // Six pixels shorter than the buttons: 16 beside a 22-pixel button.
    divider->setFixedHeight(m_add->height() - 6);
    pairLayout->addWidget(divider, 0, Qt::AlignVCenter);
    m_remove = symbolButton(tr("Delete selected rule"), pair);
    connect(m_remove, &QToolButton::clicked, this, [this] { removeSelectedRule(m_store, m_state); });
    pairLayout->addWidget(m_remove);
    m_layout->addWidget(pair);
    // Widgets added later through actions() land after this stretch, so they share the spare width
    // with it.
    m_layout->addStretch(1);
    // Needs both buttons, so it comes after they are made.
    paintSymbols();

    connect(&state, &SettingsViewState::selectedRuleIDChanged, this, &SettingsFooter::syncFromState);
    // The signal reports only later changes, so the selection at construction is read here.
    syncFromState();
}

void SettingsFooter::syncFromState()
{
    m_remove->setEnabled(!m_state.selectedRuleIDs().isEmpty());
}

void SettingsFooter::paintSymbols()
{
    const QColor color = Style::color(Style::Tone::primary, palette());
    const int size = m_add->iconSize().width();
    m_add->setIcon(symbolIcon(Symbol::plus, size, color));
    m_remove->setIcon(symbolIcon(Symbol::minus, size, color));
}

void SettingsFooter::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icons are made in one colour taken from the palette, so a new palette needs new icons.
    if (event->type() == QEvent::PaletteChange)
        paintSymbols();
}
