#include "settings/SettingsFooter.h"

#include "platform/Autostart.h"
#include "detectors/BrowserDetector.h"
#include "settings/BundlePicker.h"
#include "settings/RoundedPanel.h"
#include "settings/SettingsViewState.h"
#include "settings/StoreSwitch.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "storage/RulesStore.h"
#include "ui/Divider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>


namespace {

QToolButton *symbolButton(const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(28, 22);
    button->setIconSize(QSize(14, 14));
    button->setToolTip(help);
    return button;
}

} // namespace

SettingsFooter::SettingsFooter(RulesStore &store, BrowserDetector &detector,
                               SettingsViewState &state, Autostart &autostart, QWidget *parent)
    : QWidget(parent), m_store(store), m_detector(detector), m_state(state), m_autostart(autostart)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);

    auto *caption = new StyledLabel(tr("Fallback:"), Style::Text::callout, Style::Tone::secondary,
                                    StyledLabel::Lines::one, this);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(caption);
    m_fallback = new BrowserPicker(
        detector, tr("Choose fallback browser…"),
        {[&store] { return store.fallbackBrowserID(); },
         [&store](const QString &id) {
             store.setFallbackBrowserID(id);
             store.requestSave();
         }},
        this);
    m_fallback->setLeadingChoice(tr("Ask Every Time"), {[&store] { return store.fallbackAsk(); },
                                                        [&store](const bool &ask) {
                                                            store.setFallbackAsk(ask);
                                                            store.requestSave();
                                                        }});
    // The browser is bound right after its profile, and its save request covers both.
    m_fallback->setProfileChoice({[&store] { return store.fallbackProfile(); },
                                  [&store](const QString &profile) { store.setFallbackProfile(profile); }});
    m_fallback->setFixedWidth(200);
    layout->addWidget(m_fallback);
    m_fallbackPrivate = storeSwitch(store, tr("Private"), tr("Open links no rule catches in a private window."),
                                    &RulesStore::fallbackPrivate, &RulesStore::setFallbackPrivate,
                                    &RulesStore::fallbackPrivateChanged, this);
    layout->addWidget(m_fallbackPrivate);

    m_tips = storeSwitch(store, tr("Tips"), tr("Show or hide the getting started help panel in Settings."),
                         &RulesStore::showTipsEnabled, &RulesStore::setShowTipsEnabled,
                         &RulesStore::showTipsEnabledChanged, this);
    layout->addWidget(m_tips);
    m_debug = storeSwitch(store, tr("Debug Mode"), tr("Show how the last link was routed in the tray panel."),
                          &RulesStore::debugModeEnabled, &RulesStore::setDebugModeEnabled,
                          &RulesStore::debugModeEnabledChanged, this);
    layout->addWidget(m_debug);
    m_startAtLogin = new SwitchButton(tr("Start at Login"), 1.0, this);
    m_startAtLogin->setToolTip(tr("Start Pathwick in the tray when you log in."));
    connect(m_startAtLogin, &SwitchButton::clicked, this, &SettingsFooter::switchStartAtLogin);
    layout->addWidget(m_startAtLogin);
    layout->addStretch(1);

    // Outlined in the secondary colour at 30 %.
    auto *pair = new RoundedPanel(4, 0, Style::kSecondaryOpacity * 0.30, this);
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(1, 1, 1, 1);
    pairLayout->setSpacing(0);
    m_add = symbolButton(tr("Add rule"), pair);
    connect(m_add, &QToolButton::clicked, this, [&state] { state.setShowingAddRule(true); });
    pairLayout->addWidget(m_add);
    auto *divider = new Divider(Qt::Vertical, pair);
    divider->setFixedHeight(16);
    pairLayout->addWidget(divider, 0, Qt::AlignVCenter);
    m_remove = symbolButton(tr("Delete selected rule"), pair);
    connect(m_remove, &QToolButton::clicked, this, [this] { removeSelectedRule(m_store, m_state); });
    pairLayout->addWidget(m_remove);
    layout->addWidget(pair);
    paintSymbols();

    connect(&store, &RulesStore::fallbackBrowserIDChanged, m_fallback, &BundlePicker::refresh);
    connect(&store, &RulesStore::fallbackAskChanged, m_fallback, &BundlePicker::refresh);
    connect(&store, &RulesStore::fallbackProfileChanged, m_fallback, &BundlePicker::refresh);
    for (auto changed : {&RulesStore::fallbackBrowserIDChanged, &RulesStore::fallbackPrivateChanged,
                         &RulesStore::fallbackAskChanged})
        connect(&store, changed, this, &SettingsFooter::showFallbackPrivate);
    connect(&detector, &Detector::recordsChanged, this, &SettingsFooter::showFallbackPrivate);
    connect(&state, &SettingsViewState::selectedRuleIDChanged, this,
            &SettingsFooter::syncFromState);
    syncFromState();
    showStartAtLogin();
    showFallbackPrivate();
}

void SettingsFooter::showFallbackPrivate()
{
    // As in the rule editor: offered where the browser has a private window, and while it is on.
    const auto &browsers = m_detector.browsers();
    const auto browser = std::find_if(browsers.begin(), browsers.end(), [this](const BrowserInfo &each) {
        return each.id == m_store.fallbackBrowserID();
    });
    const bool hasOne = browser != browsers.end() && browser->hasPrivateWindow;
    m_fallbackPrivate->setVisible(!m_store.fallbackAsk() && (m_store.fallbackPrivate() || hasOne));
}

void SettingsFooter::showStartAtLogin()
{
    m_startAtLogin->setChecked(m_autostart.isEnabled());
}

void SettingsFooter::switchStartAtLogin(bool on)
{
    if (const QString error = m_autostart.setEnabled(on); !error.isEmpty())
        QMessageBox::warning(this, tr("Start at Login"), error);
    showStartAtLogin();
}

void SettingsFooter::syncFromState()
{
    m_remove->setEnabled(m_state.selectedRuleID().has_value());
}

void SettingsFooter::paintSymbols()
{
    const QColor color = Style::color(Style::Tone::primary, palette());
    m_add->setIcon(symbolIcon(Symbol::plus, 14, color));
    m_remove->setIcon(symbolIcon(Symbol::minus, 14, color));
}

void SettingsFooter::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSymbols();
}
