#include "menubar/MenuBarView.h"

#include "ui/ElidedLabel.h"
#include "menubar/MenuBarTexts.h"
#include "menubar/MenuButton.h"
#include "ui/PanelStyle.h"
#include "menubar/StatusDot.h"
#include "ui/RuleTitle.h"
#include "routing/InterceptDebugStore.h"
#include "storage/RulesStore.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"

#include <QGuiApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using PanelStyle::Text;
using PanelStyle::Tint;

namespace {

ElidedLabel *label(const QString &name, const QString &text, Text style, const QColor &color,
                   int maxLines = 1)
{
    auto *label = new ElidedLabel(text, maxLines);
    label->setObjectName(name);
    label->setFont(PanelStyle::font(style));
    label->setColor(color);
    return label;
}

QLabel *symbol(Symbol which, const QColor &color, int size)
{
    auto *image = new QLabel;
    image->setPixmap(drawnSymbol(which, color).pixmap(QSize(size, size), qGuiApp->devicePixelRatio()));
    image->setFixedSize(size, size);
    return image;
}

QWidget *divider(const QPalette &palette)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePalette = palette;
    // The separator colour is translucent; blend it over the panel's background.
    const QColor over = PanelStyle::separator(palette);
    const QColor under = palette.color(QPalette::Window);
    const qreal a = over.alphaF();
    linePalette.setColor(QPalette::Window,
                         QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a),
                                          over.greenF() * a + under.greenF() * (1 - a),
                                          over.blueF() * a + under.blueF() * (1 - a)));
    line->setPalette(linePalette);
    return line;
}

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
    auto *widget = new QWidget;
    widget->setObjectName(name);
    return boxLayout<Layout>(widget, spacing, margins);
}

} // namespace

MenuBarView::MenuBarView(const MenuBarServices &services, MenuBarActions actions, QWidget *parent)
    : QWidget(parent), m_services(services), m_actions(std::move(actions))
{
    setFixedWidth(kWidth);
    // The padding above and below lies outside the body's background.
    boxLayout<QVBoxLayout>(this, 0, {0, 4, 0, 4});
    redraw();

    connect(&m_services.store, &RulesStore::rulesChanged, this, &MenuBarView::redraw);
    connect(&m_services.store, &RulesStore::debugModeEnabledChanged, this, &MenuBarView::redraw);
    connect(&m_services.detector, &BrowserDetector::recordsChanged, this, &MenuBarView::redraw);
    connect(&m_services.appDetector, &InstalledAppDetector::recordsChanged, this, &MenuBarView::redraw);
    connect(&m_services.debugStore, &InterceptDebugStore::lastEventChanged, this, &MenuBarView::redraw);
}

void MenuBarView::redraw()
{
    if (m_body) {
        // Not deleted at once: the change may have come from inside one of its buttons' clicks.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setAutoFillBackground(true);
    m_body->setBackgroundRole(QPalette::Window);
    auto *sections = boxLayout<QVBoxLayout>(m_body, 0, {});
    sections->addWidget(header());
    if (m_services.store.debugModeEnabled()) {
        sections->addWidget(divider(palette()));
        sections->addWidget(debugPanel());
    }
    sections->addWidget(divider(palette()));
    sections->addWidget(rulesList());
    sections->addWidget(divider(palette()));
    sections->addWidget(actions());
    layout()->addWidget(m_body);
    // Shown now rather than on the next turn of the loop, so that the host's refit counts it.
    m_body->show();
    Q_EMIT redrawn();
}

QWidget *MenuBarView::header()
{
    auto *row = section<QHBoxLayout>(QStringLiteral("header"), 8, {12, 8, 12, 8});
    row->addWidget(symbol(Symbol::arrowTriangleBranch, PanelStyle::tint(Tint::blue, palette()), 18));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(label(QStringLiteral("productName"), tr("Pathwick"), Text::bodySemibold,
                            PanelStyle::primary(palette())));
    titles->addWidget(label(QStringLiteral("maker"), tr("by Zorvet"), Text::caption2,
                            PanelStyle::secondary(palette())));
    row->addLayout(titles);
    row->addStretch();
    const bool anyActive = activeCount(m_services.store.rules()) > 0;
    auto *dot = new StatusDot(8, PanelStyle::tint(anyActive ? Tint::green : Tint::orange, palette()));
    dot->setObjectName(QStringLiteral("statusDot"));
    row->addWidget(dot);
    return row->parentWidget();
}

QWidget *MenuBarView::debugPanel()
{
    auto *lines = section<QVBoxLayout>(QStringLiteral("debugPanel"), 4, {12, 8, 12, 8});
    const QColor secondary = PanelStyle::secondary(palette());
    lines->addWidget(label(QStringLiteral("lastIntercept"), tr("Last Intercept"), Text::caption, secondary));
    if (const std::optional<InterceptDebugEvent> &event = m_services.debugStore.lastEvent()) {
        lines->addWidget(label(QStringLiteral("decision"), event->decision, Text::caption,
                               PanelStyle::primary(palette())));
        lines->addWidget(label(QStringLiteral("source"), sourceLine(event->sourceAppIDs),
                               Text::monospaced, secondary, 2));
        lines->addWidget(label(QStringLiteral("url"), event->url, Text::monospaced, secondary, 2));
    } else {
        lines->addWidget(label(QStringLiteral("noEvents"), tr("No URLs intercepted yet."),
                               Text::caption, secondary));
    }
    return lines->parentWidget();
}

QWidget *MenuBarView::rulesList()
{
    const QList<Rule> &rules = m_services.store.rules();
    const QString name = QStringLiteral("rulesList");
    if (rules.isEmpty()) {
        auto *column = section<QVBoxLayout>(name, 0, {12, 10, 12, 10});
        column->addWidget(label(QStringLiteral("noRules"), tr("No rules — open Settings to add one."),
                                Text::caption, PanelStyle::secondary(palette())));
        return column->parentWidget();
    }
    auto *column = section<QVBoxLayout>(name, 0, {});
    for (qsizetype i = 0; i < std::min(rules.size(), kPanelRuleRows); ++i)
        column->addWidget(ruleRow(rules.at(i)));
    if (const QString more = moreRulesLine(rules.size()); !more.isEmpty()) {
        auto *line = section<QVBoxLayout>(QStringLiteral("moreLine"), 0, {12, 4, 12, 4});
        line->addWidget(label(QStringLiteral("moreRules"), more, Text::caption, PanelStyle::secondary(palette())));
        column->addWidget(line->parentWidget());
    }
    return column->parentWidget();
}

QWidget *MenuBarView::ruleRow(const Rule &rule)
{
    auto *columns = section<QHBoxLayout>(QStringLiteral("ruleRow"), 8, {12, 5, 12, 5});
    QWidget *row = columns->parentWidget();
    row->setProperty("ruleId", rule.id);
    QColor dotColor = PanelStyle::tint(Tint::gray, palette());
    if (rule.isEnabled)
        dotColor = PanelStyle::tint(Tint::green, palette());
    else
        dotColor.setAlphaF(0.5);
    auto *dot = new StatusDot(6, dotColor);
    dot->setObjectName(QStringLiteral("ruleDot"));
    columns->addWidget(dot);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(QStringLiteral("ruleTitle"), ruleTitle(rule), Text::ruleTitle,
                          PanelStyle::primary(palette())));
    auto *details = new QHBoxLayout;
    details->setSpacing(4);
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty()) {
        const QColor purple = PanelStyle::tint(Tint::purple, palette());
        auto *badgeRow = section<QHBoxLayout>(QStringLiteral("appBadge"), 3, {});
        const int iconSize = QFontMetrics(PanelStyle::font(Text::caption)).height();
        badgeRow->addWidget(symbol(Symbol::appBadge, purple, iconSize));
        badgeRow->addWidget(label(QStringLiteral("appName"),
                                  displayName(*rule.sourceAppBundleID, m_services.appDetector.apps()),
                                  Text::caption, purple));
        details->addWidget(badgeRow->parentWidget());
    }
    details->addWidget(label(QStringLiteral("browser"),
                             browserLine(displayName(rule.browserBundleID, m_services.detector.browsers())),
                             Text::caption, PanelStyle::secondary(palette())));
    details->addStretch();
    text->addLayout(details);
    columns->addLayout(text, 1);

    if (!rule.isEnabled) {
        auto *opacity = new QGraphicsOpacityEffect(row);
        opacity->setOpacity(0.4);
        row->setGraphicsEffect(opacity);
    }
    return row;
}

QWidget *MenuBarView::actions()
{
    auto *column = section<QVBoxLayout>(QStringLiteral("actions"), 0, {});
    // The titles are the program's own and shown unchanged.
    column->addWidget(menuButton(QStringLiteral("Settings…"), Symbol::gearshape, m_actions.openSettings));
    column->addWidget(menuButton(QStringLiteral("Quit Pathwick"), Symbol::power, m_actions.quit));
    return column->parentWidget();
}

QWidget *MenuBarView::menuButton(const QString &title, Symbol icon, const std::function<void()> &action)
{
    auto *button = new MenuButton(title, themedSymbol(icon, PanelStyle::primary(palette())));
    connect(button, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}
