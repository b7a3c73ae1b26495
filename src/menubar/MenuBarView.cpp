/*
 * Builds the panel's widget tree from the shared services and throws it away and rebuilds it
 * whenever one of them signals a change. The constructor draws once and then connects the change
 * signals to redraw(), which asks one builder per section for a widget and stacks the results with
 * dividers between them. Builders read the services afresh and keep no widget pointers, so m_body
 * is the one handle on the current tree. The sections for the last link and the left-over link
 * dereference optional data, so redraw() tests for it before calling them. Clicks run either the
 * host's actions or calls on the chooser queue, whose signals lead back into redraw().
 */
#include "menubar/MenuBarView.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "menubar/ChooserQueue.h"
#include "menubar/MenuBarTexts.h"
#include "menubar/MenuButton.h"
#include "menubar/StatusDot.h"
#include "routing/InterceptDebugStore.h"
#include "storage/LayeredRules.h"
#include "storage/RulesStore.h"
#include "ui/Announcer.h"
#include "ui/Divider.h"
#include "ui/ElidedLabel.h"
#include "ui/RegexValidation.h"
#include "ui/RuleTitle.h"
#include "ui/Style.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

using Style::Text;
using Style::Tone;

namespace {

// The label is returned without a parent; adding it to a layout that belongs to a widget gives it
// an owner. With maxLines above 1 its own width no longer counts in the panel's size hint, so a
// long URL cannot push the panel out to its greatest width.
ElidedLabel *label(const QString &name, const QString &text, const QFont &font, const QColor &color,
                   int maxLines = 1)
{
    auto *label = new ElidedLabel(text, maxLines);
    label->setObjectName(name);
    // A text that wraps takes the width the rest of the panel gives it rather than asking for
    // the width of all of it on one line.
    if (maxLines > 1) {
        // The policy is read, changed and written back so that its vertical part stays as
        // ElidedLabel set it.
        QSizePolicy policy = label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
    }
    label->setFont(font);
    label->setColor(color);
    return label;
}

// Makes a square, parentless image label whose accessible name is the symbol's name; callers that
// mean something more specific, as the lock in ruleRow() does, override it.
QLabel *symbol(Symbol which, const QColor &color, int size)
{
    auto *image = new QLabel;
    // The size is in logical pixels and the ratio supplies the device pixels: size 18 at a ratio
    // of 2 asks for 36 by 36 pixels, shown as 18 by 18, so the symbol stays sharp on dense
    // screens.
    image->setPixmap(drawnSymbol(which, color).pixmap(QSize(size, size), qGuiApp->devicePixelRatio()));
    image->setAccessibleName(symbolName(which));
    image->setFixedSize(size, size);
    return image;
}

// Passing the owner to the constructor installs the layout on it, so a widget must not already
// have a layout when it comes here.
template <typename Layout>
Layout *boxLayout(QWidget *owner, int spacing, const QMargins &margins)
{
    auto *layout = new Layout(owner);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// A new widget named `name` with a box layout; the layout's parentWidget() is the widget.
template <typename Layout>
Layout *section(const QString &name, int spacing, const QMargins &margins)
{
    // Has no parent until the caller adds it to a layout. Builders therefore have to return
    // parentWidget() and not the layout, or the widget would be left without an owner.
    auto *widget = new QWidget;
    widget->setObjectName(name);
    return boxLayout<Layout>(widget, spacing, margins);
}

// The panel's least width at the default font, which it keeps as the font grows in the same
// measure; its most, as a share of the screen's width.
constexpr int kLeastWidth = 290;
// Counted in average character widths of the body font, which is what makes the least width follow
// the font size.
constexpr int kLeastCharacters = 26;
constexpr qreal kMostOfScreen = 0.5;

} // namespace

int MenuBarView::leastWidth() const
{
    // With an average character width of 7 the text asks for 26 * 7 = 182, so 290 holds; at 14 it
    // asks for 364, which wins.
    return std::max(kLeastWidth, kLeastCharacters * QFontMetrics(Style::font(Text::body)).averageCharWidth());
}

int MenuBarView::mostWidth() const
{
    // The widget's own screen comes first, then the primary one. With neither, a width of 2 * 290
    // / 0.5 = 1160 is assumed, which makes the limit 580, twice the least width.
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenWidth = shown ? shown->availableGeometry().width() : 2 * kLeastWidth / kMostOfScreen;
    // The outer max keeps the maximum from falling below the minimum: a screen 500 wide gives 250,
    // which is raised to leastWidth(). redraw() sets both limits and relies on this order.
    return std::max(leastWidth(), int(screenWidth * kMostOfScreen));
}

// The first redraw() needs the outer layout, so that is installed before it. It also runs before
// m_announcer is assigned, so nothing that redraw() calls may use the announcer. Its redrawn()
// signal is emitted before a host can have connected, so a host has to fit itself once after
// construction.
MenuBarView::MenuBarView(const MenuBarServices &services, MenuBarActions actions, QWidget *parent)
    : QWidget(parent), m_services(services), m_actions(std::move(actions))
{
    // The padding above and below lies outside the body's background.
    boxLayout<QVBoxLayout>(this, 0, {0, 4, 0, 4});
    redraw();

    connect(&m_services.routed, &LayeredRules::changed, this, &MenuBarView::redraw);
    connect(&m_services.store, &RulesStore::debugModeEnabledChanged, this, &MenuBarView::redraw);
    connect(&m_services.detector, &BrowserDetector::recordsChanged, this, &MenuBarView::redraw);
    connect(&m_services.appDetector, &InstalledAppDetector::recordsChanged, this, &MenuBarView::redraw);
    connect(&m_services.debugStore, &InterceptDebugStore::lastEventChanged, this, &MenuBarView::redraw);
    // A link opened while the panel is open was opened elsewhere: a screen reader hears where it went.
    m_announcer = new Announcer(this);
    connect(&m_services.debugStore, &InterceptDebugStore::lastEventChanged, this, [this] {
        // A hidden panel stays silent. The event is tested as well because lastLinkText()
        // dereferences it. The text comes from the store and not from the label on screen, so this
        // does not depend on redraw() having run first.
        if (isVisible() && m_services.debugStore.lastEvent())
            m_announcer->announce(lastLinkText());
    });
    // The chooser queue is optional. Without it the panel has neither the left-over section nor
    // the button that asks for the next link, and there is nothing to listen to.
    if (m_services.choices) {
        connect(m_services.choices, &ChooserQueue::askForNextLinkChanged, this, &MenuBarView::redraw);
        connect(m_services.choices, &ChooserQueue::leftOverChanged, this, &MenuBarView::redraw);
    }
}

// Replaces the whole body; no widget from an earlier draw is reused, so state that must outlive a
// change has to live in the services and not in a widget.
void MenuBarView::redraw()
{
    if (m_body) {
        // Not deleted at once: the change may have come from inside one of its buttons' clicks.
        m_body->hide();
        // Unparenting takes the old body out of the outer layout at once. If it stayed a child
        // until its deferred deletion, the size hint would count the old and the new body
        // together.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // Worked out again on each redraw, since the font or the screen may differ from the last time.
    setMinimumWidth(leastWidth());
    setMaximumWidth(mostWidth());
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setAutoFillBackground(true);
    m_body->setBackgroundRole(QPalette::Window);
    auto *sections = boxLayout<QVBoxLayout>(m_body, 0, {});
    sections->addWidget(header());
    // This test is also the precondition of lastLink(), which dereferences the event without
    // checking.
    if (m_services.debugStore.lastEvent()) {
        sections->addWidget(new Divider(Qt::Horizontal));
        sections->addWidget(lastLink());
    }
    if (m_services.store.debugModeEnabled()) {
        sections->addWidget(new Divider(Qt::Horizontal));
        sections->addWidget(debugPanel());
    }
    // leftOverLink() relies on both halves of this test: a queue that exists and a request held in
    // it.
    if (m_services.choices && m_services.choices->leftOver()) {
        sections->addWidget(new Divider(Qt::Horizontal));
        sections->addWidget(leftOverLink());
    }
    sections->addWidget(new Divider(Qt::Horizontal));
    sections->addWidget(rulesList());
    sections->addWidget(new Divider(Qt::Horizontal));
    sections->addWidget(actions());
    layout()->addWidget(m_body);
    // Shown now rather than on the next turn of the loop, so that the host's refit counts it.
    m_body->show();
    Q_EMIT redrawn();
}

// The dot is green as soon as one rule is active, and orange when none is, which includes an empty
// list. Its tooltip gives the wording for the two counts, active and total.
QWidget *MenuBarView::header()
{
    auto *row = section<QHBoxLayout>(QStringLiteral("header"), 8, {12, 8, 12, 8});
    row->addWidget(symbol(Symbol::arrowTriangleBranch, Style::color(Tone::blue, palette()), 18));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(label(QStringLiteral("productName"), tr("Pathwick"), Style::font(Text::bodySemibold),
                            Style::color(Tone::primary, palette())));
    titles->addWidget(label(QStringLiteral("maker"), tr("by Zorvet"), Style::font(Text::caption2),
                            Style::color(Tone::secondary, palette())));
    row->addLayout(titles);
    row->addStretch();
    const QList<Rule> &rules = m_services.routed.rules();
    const bool anyActive = activeCount(rules) > 0;
    auto *dot = new StatusDot(8, Style::color(anyActive ? Tone::green : Tone::orange, palette()));
    dot->setObjectName(QStringLiteral("statusDot"));
    dot->setToolTip(statusDotText(activeCount(rules), rules.size()));
    row->addWidget(dot);
    return row->parentWidget();
}

// Requires a last event; both callers check for one first. Empty identifiers are passed on as null
// strings, so lastLinkLine() is told that the browser or the source is unknown and no name is
// looked up for an empty ID.
QString MenuBarView::lastLinkText() const
{
    const InterceptDebugEvent &event = *m_services.debugStore.lastEvent();
    const QString browser = event.targetBundleID.isEmpty()
        ? QString() : targetName(event.targetBundleID, event.targetProfile, m_services.detector.browsers());
    const QString source = event.sourceAppIDs.isEmpty()
        ? QString() : displayName(event.sourceAppIDs.first(), m_services.appDetector.apps());
    // Clamped because the system clock can be set back after the event was stored: a difference of
    // -5 seconds counts as 0.
    const qint64 ago = std::max<qint64>(0, m_services.debugStore.lastEventTime().secsTo(QDateTime::currentDateTimeUtc()));
    return lastLinkLine(event, browser, source, ago);
}

// The margin below shrinks from 6 to 2 when the Recent Links button follows. That button exists
// only if the host supplied an action for it.
QWidget *MenuBarView::lastLink()
{
    // What happened to the last link, in plain words; Debug Mode below adds how it was decided.
    auto *column = section<QVBoxLayout>(QStringLiteral("lastLink"), 2, {0, 6, 0, m_actions.openRecentLinks ? 2 : 6});
    auto *line = label(QStringLiteral("lastLinkLine"), lastLinkText(), Style::font(Text::caption2),
                       Style::color(Tone::secondary, palette()), 2);
    // The line describes the outcome in words; the URL itself is reachable through the tooltip.
    line->setToolTip(m_services.debugStore.lastEvent()->url);
    // The line keeps the panel's margins; the button under it spans the width, as menu buttons do.
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(12, 0, 12, 0);
    lines->addWidget(line);
    column->addLayout(lines);
    if (m_actions.openRecentLinks) {
        QWidget *recent = menuButton(tr("Recent Links…"), QIcon(), m_actions.openRecentLinks);
        recent->setObjectName(QStringLiteral("openRecentLinks"));
        // Spoken without the ellipsis that the visible title carries.
        recent->setAccessibleName(tr("Recent Links"));
        recent->setToolTip(tr("The last links that went through, and what was decided for each"));
        column->addWidget(recent);
    }
    return column->parentWidget();
}

// Unlike lastLink(), this can be built without an event and then shows a placeholder, because
// debug mode can be on before a link has come through.
QWidget *MenuBarView::debugPanel()
{
    auto *lines = section<QVBoxLayout>(QStringLiteral("debugPanel"), 4, {12, 8, 12, 8});
    const QColor secondary = Style::color(Tone::secondary, palette());
    lines->addWidget(label(QStringLiteral("lastIntercept"), tr("Last Intercept"), Style::font(Text::caption2), secondary));
    if (const std::optional<InterceptDebugEvent> &event = m_services.debugStore.lastEvent()) {
        lines->addWidget(label(QStringLiteral("decision"), event->decision, Style::font(Text::caption2),
                               Style::color(Tone::primary, palette())));
        lines->addWidget(label(QStringLiteral("source"), sourceLine(event->sourceAppIDs),
                               Style::monospaced(Text::footnote), secondary, 2));
        lines->addWidget(label(QStringLiteral("sourcesAvailable"), sourcesAvailableLine(m_services.windowSource),
                               Style::font(Text::caption2), secondary, 2));
        lines->addWidget(label(QStringLiteral("url"), event->url, Style::monospaced(Text::footnote), secondary, 2));
        // An empty text means there is nothing to report about unwrapping, and the line is left
        // out so that it takes no space.
        if (const QString unwrapped = unwrappedLine(*event); !unwrapped.isEmpty())
            lines->addWidget(label(QStringLiteral("unwrappedFrom"), unwrapped, Style::font(Text::caption2), secondary, 2));
    } else {
        lines->addWidget(label(QStringLiteral("noEvents"), tr("No URLs intercepted yet."),
                               Style::font(Text::caption2), secondary));
    }
    return lines->parentWidget();
}

// Offers the link that was not opened for the fallback browser or the clipboard. The outer column
// has no side margins so that the buttons span the panel, while the texts get their 12-pixel
// margins from an inner layout.
QWidget *MenuBarView::leftOverLink()
{
    const ChoiceRequest &link = *m_services.choices->leftOver();
    auto *column = section<QVBoxLayout>(QStringLiteral("leftOverLink"), 0, {0, 6, 0, 2});
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(12, 0, 12, 4);
    lines->setSpacing(2);
    const QColor secondary = Style::color(Tone::secondary, palette());
    lines->addWidget(label(QStringLiteral("notOpened"), tr("Last link, not opened"), Style::font(Text::caption2), secondary));
    lines->addWidget(label(QStringLiteral("leftOverURL"), link.linkText, Style::monospaced(Text::footnote),
                           Style::color(Tone::primary, palette()), 2));
    column->addLayout(lines);
    // Copied to a local so that the click handler captures the queue itself and does not go
    // through the view. Opening the link can make the queue signal a change, which replaces this
    // button during its own click; redraw() allows for that by deleting late.
    ChooserQueue *choices = m_services.choices;
    QWidget *openButton = menuButton(tr("Open in Fallback"), QIcon(), [choices] { choices->openLeftOverInFallback(); });
    openButton->setObjectName(QStringLiteral("openInFallback"));
    // Without a fallback browser there is nowhere to send the link. A change in the routing rules
    // redraws the panel, so the button's state is worked out again then.
    openButton->setEnabled(!m_services.routed.fallbackBrowserID().isEmpty());
    column->addWidget(openButton);
    // The handler holds its own copy of the text: `link` refers to the queue's data, which may be
    // gone or replaced by the time of the click.
    QWidget *copyButton = menuButton(tr("Copy Link"), QIcon(), [text = link.linkText] {
        QGuiApplication::clipboard()->setText(text);
    });
    copyButton->setObjectName(QStringLiteral("copyLink"));
    column->addWidget(copyButton);
    return column->parentWidget();
}

// Shows at most kPanelRuleRows rows in rule order, followed by a line about the rest when
// moreRulesLine() has one to give. An empty list gets a hint in place of rows.
QWidget *MenuBarView::rulesList()
{
    const QList<Rule> &rules = m_services.routed.rules();
    const QString name = QStringLiteral("rulesList");
    if (rules.isEmpty()) {
        auto *column = section<QVBoxLayout>(name, 0, {12, 10, 12, 10});
        column->addWidget(label(QStringLiteral("noRules"), tr("No rules — open Settings to add one."),
                                Style::font(Text::caption2), Style::color(Tone::secondary, palette())));
        return column->parentWidget();
    }
    auto *column = section<QVBoxLayout>(name, 0, {});
    // Managed rules come first in the list, so the index alone decides: with a managedCount() of
    // 2, rows 0 and 1 get the lock and row 2 does not.
    for (qsizetype i = 0; i < std::min(rules.size(), kPanelRuleRows); ++i)
        column->addWidget(ruleRow(rules.at(i), i < m_services.routed.managedCount()));
    if (const QString more = moreRulesLine(rules.size()); !more.isEmpty()) {
        auto *line = section<QVBoxLayout>(QStringLiteral("moreLine"), 0, {12, 4, 12, 4});
        line->addWidget(label(QStringLiteral("moreRules"), more, Style::font(Text::caption2), Style::color(Tone::secondary, palette())));
        column->addWidget(line->parentWidget());
    }
    return column->parentWidget();
}

// Builds the visible row and, alongside it, the sentence a screen reader speaks. The two are put
// together separately, so a new mark or detail needs its own entry in `spoken` to be heard.
// `managed` is passed in because it depends on the rule's place in the list and not on the rule.
QWidget *MenuBarView::ruleRow(const Rule &rule, bool managed)
{
    auto *columns = section<QHBoxLayout>(QStringLiteral("ruleRow"), 8, {12, 5, 12, 5});
    QWidget *row = columns->parentWidget();
    // Lets code that holds only the widget tell which rule the row stands for.
    row->setProperty("ruleId", rule.id);
    // For a rule that is off, this half-transparent gray is dimmed again by the effect on the
    // whole row, so the dot ends up at 0.5 * 0.4 = 0.2 opacity.
    QColor dotColor = Style::color(Tone::gray, palette());
    if (rule.isEnabled)
        dotColor = Style::color(Tone::green, palette());
    else
        dotColor.setAlphaF(0.5);
    auto *dot = new StatusDot(6, dotColor);
    dot->setObjectName(QStringLiteral("ruleDot"));
    columns->addWidget(dot);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(QStringLiteral("ruleTitle"), ruleTitle(rule), Style::font(Text::ruleTitle),
                          Style::color(Tone::primary, palette())));
    auto *details = new QHBoxLayout;
    details->setSpacing(4);
    // An unset source app and an empty one are treated alike: no badge here and no "from" part in
    // the spoken text.
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty()) {
        const QColor purple = Style::color(Tone::purple, palette());
        auto *badgeRow = section<QHBoxLayout>(QStringLiteral("appBadge"), 3, {});
        // Sized from the caption font so that the badge grows with the text beside it. The lock
        // and the warning marks use the smaller ascent instead.
        const int iconSize = QFontMetrics(Style::font(Text::caption2)).height();
        badgeRow->addWidget(symbol(Symbol::appBadge, purple, iconSize));
        badgeRow->addWidget(label(QStringLiteral("appName"),
                                  displayName(*rule.sourceAppBundleID, m_services.appDetector.apps()),
                                  Style::font(Text::caption2), purple));
        details->addWidget(badgeRow->parentWidget());
    }
    const QColor secondary = Style::color(Tone::secondary, palette());
    if (managed) {
        QLabel *lock = symbol(Symbol::lockFill, secondary, QFontMetrics(Style::font(Text::caption2)).ascent());
        lock->setObjectName(QStringLiteral("managedLock"));
        lock->setToolTip(tr("Set by your administrator"));
        lock->setAccessibleName(tr("Set by your administrator"));
        details->addWidget(lock);
    }
    details->addWidget(label(QStringLiteral("browser"),
                             browserLine(ruleTargetText(rule,
                                                        [this](const QString &bundleID, const QString &profile) {
                                                            return targetName(bundleID, profile,
                                                                              m_services.detector.browsers());
                                                        }),
                                         marksPrivateWindow(rule)),
                             Style::font(Text::caption2), secondary));
    const int warningSize = QFontMetrics(Style::font(Text::caption2)).ascent();
    const QColor orange = Style::color(Tone::orange, palette());
    // What a screen reader says of the row: its title, where it sends links, and what is wrong.
    QStringList spoken{ruleTitle(rule)};
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty())
        spoken.append(tr("from %1").arg(displayName(*rule.sourceAppBundleID, m_services.appDetector.apps())));
    spoken.append(tr("opens in %1").arg(targetName(rule.browserBundleID, rule.browserProfile, m_services.detector.browsers())));
    if (rule.privateWindow)
        spoken.append(tr("in a private window"));
    // A rule without a browser ID names nothing that could be missing, so it gets no warning.
    if (!rule.browserBundleID.isEmpty() && !m_services.detector.isInstalled(rule.browserBundleID)) {
        QLabel *mark = symbol(Symbol::exclamationmarkTriangleFill, orange, warningSize);
        mark->setObjectName(QStringLiteral("browserMissing"));
        const QString why = tr("%1 is not installed").arg(displayName(rule.browserBundleID, m_services.detector.browsers()));
        mark->setAccessibleDescription(why);
        spoken.append(why);
        details->addWidget(mark);
        details->addWidget(label(QStringLiteral("notInstalled"), MenuBarView::tr("not installed"),
                                 Style::font(Text::caption2), secondary));
    }
    // An expression that does not compile never matches; the row says so and why.
    if (const std::optional<QString> error = ruleRegexError(rule)) {
        // Independent of the missing-browser mark: a row can carry both. The message goes to the
        // row's tooltip as well, so hovering anywhere on the row explains the problem.
        QLabel *mark = symbol(Symbol::exclamationmarkTriangleFill, orange, warningSize);
        mark->setObjectName(QStringLiteral("patternError"));
        mark->setAccessibleDescription(*error);
        spoken.append(*error);
        details->addWidget(mark);
        row->setToolTip(*error);
    }
    // Takes up the spare width so that the badge, lock, name and marks stay together on the left.
    details->addStretch();
    text->addLayout(details);
    columns->addLayout(text, 1);

    if (!rule.isEnabled)
        spoken.append(tr("switched off"));
    // Set once all parts are collected. A disabled rule titled Docs might read "Docs, opens in
    // Browser A, switched off".
    row->setAccessibleName(spoken.join(QStringLiteral(", ")));
    if (!rule.isEnabled) {
        // Applies to the row with all its children, so the title, badge and marks need no dimmed
        // colours of their own. The row takes ownership of the effect.
        auto *opacity = new QGraphicsOpacityEffect(row);
        opacity->setOpacity(0.4);
        row->setGraphicsEffect(opacity);
    }
    return row;
}

QWidget *MenuBarView::actions()
{
    auto *column = section<QVBoxLayout>(QStringLiteral("actions"), 0, {});
    if (ChooserQueue *choices = m_services.choices) {
        // The cast is sound because menuButton() creates a MenuButton, which is a QAbstractButton.
        // The action is empty since this button works through its toggled signal and not through
        // clicks.
        auto *ask = static_cast<QAbstractButton *>(menuButton(tr("Ask for the Next Link"), QIcon(), {}));
        ask->setObjectName(QStringLiteral("askForNextLink"));
        ask->setCheckable(true);
        // Set before the connection below, so that showing the current state does not write it
        // back to the queue on each redraw.
        ask->setChecked(choices->askForNextLink());
        connect(ask, &QAbstractButton::toggled, choices, &ChooserQueue::setAskForNextLink);
        column->addWidget(ask);
    }
    column->addWidget(menuButton(tr("Settings…"), Symbol::gearshape, m_actions.openSettings));
    column->addWidget(menuButton(tr("Quit Pathwick"), Symbol::power, m_actions.quit));
    return column->parentWidget();
}

// The tint is resolved from the palette when the button is made, so a button keeps its icon colour
// until the next redraw.
QWidget *MenuBarView::menuButton(const QString &title, Symbol icon, const std::function<void()> &action)
{
    return menuButton(title, themedSymbol(icon, Style::color(Tone::primary, palette())), action);
}

// The button comes back without a parent and its caller adds it to a layout. A null icon is
// allowed and is what the text-only buttons pass.
QWidget *MenuBarView::menuButton(const QString &title, const QIcon &icon, const std::function<void()> &action)
{
    auto *button = new MenuButton(title, icon);
    // The action is copied into the handler, so the caller's function object need not outlive this
    // call. Calling an empty std::function throws, hence the test, which lets callers pass {}.
    connect(button, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}
