/*
 * Lays out the preferences as captioned groups in a grid and keeps them in step with the store,
 * the managed rules and the autostart entry. The shownFallback() family puts a managed value
 * before the store's; the fallback picker reads through it, while its setters write to the store.
 * Store signals lead back to refresh(), showFallbackPrivate() and showLocks(), so a change made
 * elsewhere shows here too.
 */
#include "settings/PreferencesPage.h"

#include "detectors/BrowserDetector.h"
#include "platform/Autostart.h"
#include "settings/BundlePicker.h"
#include "settings/ChooserSection.h"
#include "settings/LinksSection.h"
#include "settings/StoreSwitch.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "storage/ManagedRules.h"
#include "storage/RulesStore.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A column of controls, one under another, each at its own width.
QWidget *column(std::initializer_list<QWidget *> controls, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *control : controls) {
        control->setParent(box);
        layout->addWidget(control, 0, Qt::AlignLeft);
    }
    return box;
}

// Made hidden; showLocks() shows it once a value in its group is managed. tr() is called through
// the class because a free function has no translation context of its own.
StyledLabel *lockedNote(const QString &name, QWidget *parent)
{
    auto *note = new StyledLabel(PreferencesPage::tr("Set by your administrator"), Style::Text::footnote,
                                 Style::Tone::secondary, StyledLabel::Lines::one, parent);
    note->setObjectName(name);
    note->hide();
    return note;
}

} // namespace

PreferencesPage::PreferencesPage(RulesStore &store, BrowserDetector &detector, Autostart &autostart,
                                 QWidget *parent)
    : QWidget(parent), m_store(store), m_detector(detector), m_autostart(autostart)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(24, 18, 24, 18);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(18);
    m_grid->setColumnStretch(1, 1);

    m_fallback = new BrowserPicker(
        detector, tr("Choose fallback browser…"),
        {[this] { return shownFallback(); },
         [&store](const QString &id) {
             store.setFallbackBrowserID(id);
             store.requestSave();
         }},
        this);
    m_fallback->setLeadingChoice(tr("Ask Every Time"), {[this] { return shownFallbackAsk(); },
                                                        [&store](const bool &ask) {
                                                            store.setFallbackAsk(ask);
                                                            store.requestSave();
                                                        }});
    // The browser is bound right after its profile, and its save request covers both.
    m_fallback->setProfileChoice({[this] { return shownFallbackProfile(); },
                                  [&store](const QString &profile) { store.setFallbackProfile(profile); }});
    // Wide enough for its placeholder at any font, so that a long browser name is the one that
    // gives way.
    m_fallback->setMinimumContentsLength(int(tr("Choose fallback browser…").size()) + 2);
    m_fallbackPrivate = storeSwitch(store, tr("Private"), tr("Open links no rule catches in a private window."),
                                    &RulesStore::fallbackPrivate, &RulesStore::setFallbackPrivate,
                                    &RulesStore::fallbackPrivateChanged, this);
    m_fallbackLocked = lockedNote(QStringLiteral("fallbackLocked"), this);
    addGroup(tr("Fallback:"), column({m_fallback, m_fallbackPrivate, m_fallbackLocked}, this));

    m_links = new LinksSection(store, this);
    m_links->setObjectName(QStringLiteral("linksSection"));
    m_linksLocked = lockedNote(QStringLiteral("linksLocked"), this);
    addGroup(tr("Links:"), column({m_links, m_linksLocked}, this));

    m_chooser = new ChooserSection(store, detector, this);
    m_chooser->setObjectName(QStringLiteral("chooserSection"));
    addGroup(tr("Chooser:"), m_chooser);

    m_tips = storeSwitch(store, tr("Tips"), tr("Show or hide the getting started help panel in Settings."),
                         &RulesStore::showTipsEnabled, &RulesStore::setShowTipsEnabled,
                         &RulesStore::showTipsEnabledChanged, this);
    m_debug = storeSwitch(store, tr("Debug Mode"), tr("Show how the last link was routed in the tray panel."),
                          &RulesStore::debugModeEnabled, &RulesStore::setDebugModeEnabled,
                          &RulesStore::debugModeEnabledChanged, this);
    m_startAtLogin = new SwitchButton(tr("Start at Login"), 1.0, this);
    m_startAtLogin->setToolTip(tr("Start Pathwick in the tray when you log in."));
    connect(m_startAtLogin, &SwitchButton::clicked, this, &PreferencesPage::switchStartAtLogin);
    m_startAtLoginNote = new StyledLabel(
        tr("Switched on with Set as Default Browser: a link sent while Pathwick is not running is lost when the "
           "program that sent it quits before Pathwick has started. You can switch it off."),
        Style::Text::footnote, Style::Tone::secondary, StyledLabel::Lines::wrap, this);
    m_startAtLoginNote->setObjectName(QStringLiteral("startAtLoginNote"));
    m_startAtLoginNote->hide();
    addGroup(tr("General:"), column({m_tips, m_debug, m_startAtLogin, m_startAtLoginNote}, this));

    connect(&store, &RulesStore::fallbackBrowserIDChanged, m_fallback, &BundlePicker::refresh);
    connect(&store, &RulesStore::fallbackAskChanged, m_fallback, &BundlePicker::refresh);
    connect(&store, &RulesStore::fallbackProfileChanged, m_fallback, &BundlePicker::refresh);
    // The Private switch's visibility rests on the browser, on its own state and on the ask
    // choice, so all three are watched. The detector is watched below because hasPrivateWindow
    // comes from its records.
    for (auto changed : {&RulesStore::fallbackBrowserIDChanged, &RulesStore::fallbackPrivateChanged,
                         &RulesStore::fallbackAskChanged})
        connect(&store, changed, this, &PreferencesPage::showFallbackPrivate);
    connect(&detector, &Detector::recordsChanged, this, &PreferencesPage::showFallbackPrivate);
    // A switch follows the user's value; where the administrator's stands instead, it is shown again.
    for (auto changed : {&RulesStore::fallbackPrivateChanged, &RulesStore::unwrapLinksEnabledChanged,
                         &RulesStore::removeTrackingEnabledChanged})
        connect(&store, changed, this, &PreferencesPage::showLocks);
    showStartAtLogin();
    showFallbackPrivate();
}

void PreferencesPage::addGroup(const QString &caption, QWidget *controls)
{
    // Groups stay at the top of the page; the stretch below them moves down with each one.
    const int row = std::max(0, m_grid->rowCount() - 1);
    // The spacer sits in the last row, and the new group takes its place: the second call finds 2
    // rows, so its group goes to row 1 and the spacer to row 2. removeItem() hands the item over
    // without deleting it, so it is deleted here.
    if (QLayoutItem *stretch = m_grid->itemAtPosition(row, 0); stretch && stretch->spacerItem()) {
        m_grid->removeItem(stretch);
        delete stretch;
    }
    auto *label = new StyledLabel(caption, Style::Text::callout, Style::Tone::secondary,
                                  StyledLabel::Lines::one, this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    controls->setParent(this);
    m_grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
    m_grid->addWidget(controls, row, 1, Qt::AlignTop);
    m_grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row + 1, 0);
    // This row stretched while it held the spacer, so it must go back to 0 or the group would
    // share the free height.
    m_grid->setRowStretch(row, 0);
    m_grid->setRowStretch(row + 1, 1);
}

void PreferencesPage::showFallbackPrivate()
{
    // As in the rule editor: offered where the browser has a private window, and while it is on.
    const auto &browsers = m_detector.browsers();
    const auto browser = std::find_if(browsers.begin(), browsers.end(), [this](const BrowserInfo &each) {
        return each.id == shownFallback();
    });
    // A fallback that is not among the detected browsers counts as having no private window.
    const bool hasOne = browser != browsers.end() && browser->hasPrivateWindow;
    // A switch that is on stays visible even if the browser has no private window, so that it can
    // still be turned off. Asking every time hides it in either case.
    m_fallbackPrivate->setVisible(!shownFallbackAsk() && (m_fallbackPrivate->isChecked() || hasOne));
}

void PreferencesPage::setManagedRules(const ManagedRules &managed)
{
    // Only the address is kept, and later reads go through it, so managed must outlive the page.
    m_managed = &managed;
    connect(&managed, &ManagedRules::changed, this, &PreferencesPage::showLocks);
    showLocks();
}

QString PreferencesPage::shownFallback() const
{
    // value_or() turns to the store only when no value is set: a managed empty string still wins
    // over the user's browser.
    return m_managed ? m_managed->document().fallback.value_or(m_store.fallbackBrowserID()) : m_store.fallbackBrowserID();
}

bool PreferencesPage::shownFallbackAsk() const
{
    return m_managed ? m_managed->document().fallbackAsk.value_or(m_store.fallbackAsk()) : m_store.fallbackAsk();
}

QString PreferencesPage::shownFallbackProfile() const
{
    return m_managed ? m_managed->document().fallbackProfile.value_or(m_store.fallbackProfile())
                     : m_store.fallbackProfile();
}

void PreferencesPage::showLocks()
{
    if (!m_managed)
        return;
    const RulesDocument &locked = m_managed->document();
    // These tests ask whether a value is set, not what it is, so a managed fallbackAsk of false
    // locks as well. Browser, ask and profile share one picker, so any one of them locks it whole.
    const bool fallbackLocked = locked.fallback || locked.fallbackAsk || locked.fallbackProfile;
    m_fallback->setEnabled(!fallbackLocked);
    m_fallback->setToolTip(fallbackLocked ? tr("Set by your administrator") : QString());
    m_fallback->refresh();
    const auto lock = [](SwitchButton *toggle, const std::optional<bool> &value, bool own) {
        // A managed value is shown and the switch disabled; without one the user's own returns and
        // the switch works again. With unwrapLinks managed as false and the store at true, the
        // switch is off and disabled.
        toggle->setChecked(value.value_or(own));
        toggle->setEnabled(!value);
    };
    lock(m_fallbackPrivate, locked.fallbackPrivate, m_store.fallbackPrivate());
    lock(m_links->unwrapSwitch(), locked.unwrapLinks, m_store.unwrapLinksEnabled());
    lock(m_links->trackingSwitch(), locked.removeTracking, m_store.removeTrackingEnabled());
    // The note also covers the Private switch, which can be locked while the picker stays free.
    m_fallbackLocked->setVisible(fallbackLocked || locked.fallbackPrivate);
    m_linksLocked->setVisible(locked.unwrapLinks || locked.removeTracking);
    // Comes last because it reads isChecked() of the Private switch, which lock() has just set.
    showFallbackPrivate();
}

void PreferencesPage::showStartAtLogin()
{
    m_startAtLogin->setChecked(m_autostart.isEnabled());
}

void PreferencesPage::startAtLoginForDefault()
{
    // When it is on already nothing happens, so the note appears only where this call did the
    // switching.
    if (!m_autostart.isEnabled()) {
        switchStartAtLogin(true);
        // Asked again, since switching on may have failed, and the note says that it is on.
        m_startAtLoginNote->setVisible(m_autostart.isEnabled());
    }
}

void PreferencesPage::switchStartAtLogin(bool on)
{
    // The note explains why it was switched on, so it goes once the user switches it off.
    // Switching on by hand does not bring it back.
    if (!on)
        m_startAtLoginNote->hide();
    if (const QString error = m_autostart.setEnabled(on); !error.isEmpty())
        QMessageBox::warning(this, tr("Start at Login"), error);
    // Read back from m_autostart whether or not there was an error, so that a failed change does
    // not leave the switch showing a state that was not reached.
    showStartAtLogin();
}
