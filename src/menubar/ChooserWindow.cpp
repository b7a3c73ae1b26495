#include "menubar/ChooserWindow.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserTexts.h"
#include "menubar/PanelPlacement.h"
#include "platform/DisplayServer.h"
#include "platform/Workspace.h"
#include "routing/ChooserTargets.h"
#include "routing/Link.h"
#include "storage/RulesStore.h"
#include "ui/AppIcon.h"
#include "ui/Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

// The least width, and the share of the screen's width it may take for a long host.
constexpr int kWidth = 360;
constexpr qreal kMostOfScreen = 0.8;
// At 9 points; the icons grow with the font.
constexpr int kIconSize = 22;

int iconSize(const QFont &font)
{
    return int(std::lround(kIconSize * Style::fontGrowth(font)));
}
// How long the window stays, at most, for the browser picked to come to the front: a running
// browser does in a fraction of a second, one that starts may take longer and then comes as the
// compositor pleases.
constexpr std::chrono::milliseconds kHandOffLimit{3000};

QLabel *styledLabel(const QString &name, Style::Text text, Style::Tone tone, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(Style::font(text));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::color(tone, parent->palette()));
    label->setPalette(palette);
    return label;
}

} // namespace

ChooserWindow::ChooserWindow(ChooserQueue &queue, BrowserDetector &browsers, InstalledAppDetector &apps,
                             const Workspace &workspace, DisplayServer &display, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_queue(queue), m_browsers(browsers), m_apps(apps), m_workspace(workspace),
      m_display(display)
{
    setObjectName(QStringLiteral("chooser"));
    setWindowTitle(tr("Open Link With"));
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);

    // The link has the whole width: where it goes is what the user must see, so the window widens
    // for its host up to most of the screen, past that the host gives way at its start but never
    // its registrable domain, and the whole link is in the tooltip and what Copy Link copies.
    m_link = styledLabel(QStringLiteral("link"), Style::Text::bodySemibold, Style::Tone::primary, this);
    m_link->setTextFormat(Qt::PlainText);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_link->setMinimumWidth(1);
    // What the label shows may be elided; copying from it copies the whole link.
    m_link->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_link, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(m_link);
        menu.setObjectName(QStringLiteral("linkMenu"));
        menu.addAction(tr("Copy Link"), this, &ChooserWindow::copyLink);
        menu.exec(m_link->mapToGlobal(at));
    });
    layout->addWidget(m_link);
    auto *second = new QHBoxLayout;
    m_source = styledLabel(QStringLiteral("source"), Style::Text::caption, Style::Tone::secondary, this);
    m_source->setTextFormat(Qt::PlainText);
    second->addWidget(m_source, 1);
    m_count = styledLabel(QStringLiteral("count"), Style::Text::caption, Style::Tone::secondary, this);
    second->addWidget(m_count);
    layout->addLayout(second);

    m_buttonBox = new QWidget(this);
    auto *buttons = new QVBoxLayout(m_buttonBox);
    buttons->setContentsMargins(0, 4, 0, 4);
    buttons->setSpacing(4);
    layout->addWidget(m_buttonBox);
    m_noBrowsers = styledLabel(QStringLiteral("noBrowsers"), Style::Text::caption, Style::Tone::secondary, this);
    m_noBrowsers->setText(tr("No browsers found."));
    layout->addWidget(m_noBrowsers);

    // What the keys do besides picking, as buttons that say their keys. They take no focus, so
    // that the browser chosen stays chosen.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    m_copy = new QPushButton(tr("Copy Link"), this);
    m_copy->setObjectName(QStringLiteral("copyLink"));
    m_private = new QPushButton(tr("Open in Private Window"), this);
    m_private->setObjectName(QStringLiteral("openPrivate"));
    for (auto [button, keys] : {std::pair{m_copy, QKeySequence(QKeySequence::Copy)},
                                std::pair{m_private, QKeySequence(Qt::SHIFT | Qt::Key_Return)}}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        button->setToolTip(keys.toString(QKeySequence::NativeText));
        button->setText(QStringLiteral("%1  %2").arg(button->text(), keys.toString(QKeySequence::NativeText)));
        actions->addWidget(button);
    }
    actions->addStretch(1);
    connect(m_copy, &QPushButton::clicked, this, &ChooserWindow::copyLink);
    connect(m_private, &QPushButton::clicked, this, [this] { pickAt(selectedIndex(), true); });
    layout->addLayout(actions);

    m_remember = new QCheckBox(this);
    m_remember->setObjectName(QStringLiteral("remember"));
    layout->addWidget(m_remember);
    m_rememberScope = new QComboBox(this);
    m_rememberScope->setObjectName(QStringLiteral("rememberScope"));
    layout->addWidget(m_rememberScope);
    connect(m_remember, &QCheckBox::toggled, m_rememberScope, &QComboBox::setEnabled);
    m_rememberScope->installEventFilter(this);
    m_onlyFromSource = new QCheckBox(this);
    m_onlyFromSource->setObjectName(QStringLiteral("onlyFromSource"));
    layout->addWidget(m_onlyFromSource);
    connect(m_remember, &QCheckBox::toggled, m_onlyFromSource, &QCheckBox::setEnabled);
    m_remember->installEventFilter(this);
    m_onlyFromSource->installEventFilter(this);

    m_handOff = new QTimer(this);
    m_handOff->setSingleShot(true);
    m_handOff->setInterval(kHandOffLimit);
    connect(m_handOff, &QTimer::timeout, this, &ChooserWindow::leave);
    connect(&m_queue, &ChooserQueue::currentChanged, this, &ChooserWindow::showCurrent);
    connect(&m_browsers, &BrowserDetector::recordsChanged, this, &ChooserWindow::fillBrowsers);
    connect(&m_queue.store(), &RulesStore::chooserTargetsChanged, this, &ChooserWindow::fillBrowsers);
    fillBrowsers();
    // Made while a link already waits, the window shows it at once.
    if (m_queue.current())
        showCurrent();
}

ChooserWindow::~ChooserWindow() = default;

void ChooserWindow::showCurrent()
{
    const ChoiceRequest *request = m_queue.current();
    const bool pickedWithToken = std::exchange(m_pickedWithToken, false);
    if (!request) {
        // Where the compositor checks the token when the browser uses it, the window that it was
        // made for stays until the browser has taken the focus, or for a moment if it never does;
        // gone at once, it would leave the browser behind the window in front. It stays enabled
        // (with no link, a key or click does nothing): a window enabled again asks to be
        // activated, with a new token that KWin takes in place of the browser's.
        if (pickedWithToken && isVisible() && m_display.tokenNeedsItsWindow()) {
            m_handOff->start();
            return;
        }
        leave();
        return;
    }
    m_handOff->stop();
    const bool appearing = !isVisible();
    if (request->targets != m_offered) {
        m_offered = request->targets;
        fillBrowsers();
    }
    fillLink();
    // A rule asked: a rule remembered after it at the end of the list would never decide.
    const QString host = m_offered.isEmpty() ? Link::matchedHost(QUrl(request->linkText)) : QString();
    m_rememberedHost = host;
    m_rememberScope->clear();
    fillRemember(QWIDGETSIZE_MAX);
    m_remember->setVisible(!host.isEmpty());
    m_remember->setChecked(false);
    m_rememberScope->setVisible(!host.isEmpty());
    m_rememberScope->setEnabled(false);
    const QString source = request->sourceAppIDs.isEmpty()
        ? QString() : displayName(request->sourceAppIDs.first(), m_apps.apps());
    m_source->setText(source.isEmpty() ? QString() : tr("from %1").arg(source));
    m_source->setVisible(!source.isEmpty());
    m_onlyFromSource->setText(tr("only from %1").arg(source));
    m_onlyFromSource->setVisible(!host.isEmpty() && !source.isEmpty());
    m_onlyFromSource->setChecked(false);
    m_onlyFromSource->setEnabled(false);
    m_count->setText(chooserCountText(m_queue.position(), m_queue.total()));
    m_count->setVisible(!m_count->text().isEmpty());
    m_private->setVisible(!m_buttons.isEmpty());
    // The first browser is chosen from the start, and shows it, as after a key.
    m_chosen = 0;
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus(Qt::TabFocusReason);
    fitWidth();
    // The host in "Remember for" gives way as the link's does, so that nothing is cut.
    fillRemember(width() - layout()->contentsMargins().left() - layout()->contentsMargins().right());
    adjustSize();
    if (appearing)
        appear(request->activationToken);
}

void ChooserWindow::fitWidth()
{
    // Wide enough for the host and what follows it up to a bound, and for every control; past
    // the bound the rest of the link gives way, then the start of the host.
    const ChoiceRequest *request = m_queue.current();
    const QMargins margins = layout()->contentsMargins();
    int wanted = layout()->sizeHint().width();
    if (request) {
        const QFontMetrics metrics = m_link->fontMetrics();
        const QString head = chooserLinkHead(request->linkText);
        wanted = std::max(wanted, metrics.horizontalAdvance(head) + metrics.horizontalAdvance(QStringLiteral("/xxxxxxxxxx"))
                                      + margins.left() + margins.right());
    }
    int bound = kWidth * 2;
    if (const QScreen *shown = screen())
        bound = std::max(kWidth, int(shown->availableGeometry().width() * kMostOfScreen));
    setFixedWidth(std::clamp(wanted, kWidth, bound));
}

void ChooserWindow::fillRemember(int width)
{
    const QString &host = m_rememberedHost;
    const QFontMetrics metrics = m_remember->fontMetrics();
    const auto fitted = [&](const QString &text, int around) {
        const int room = width - around - metrics.horizontalAdvance(text.arg(QString()));
        return text.arg(chooserHostText(host, metrics, std::max(room, 1)));
    };
    // The box and the arrow of the controls, as the style draws them.
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_remember)
                    + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_remember) + 4;
    const int arrow = m_rememberScope->fontMetrics().height() * 2 + 24;
    m_remember->setText(fitted(tr("Remember for %1"), box));
    const int scope = m_rememberScope->currentIndex();
    m_rememberScope->clear();
    m_rememberScope->addItem(fitted(tr("this host (%1)"), arrow));
    const QString site = siteOfHost(host);
    m_rememberScope->addItem(tr("this site and its subdomains (*.%1)")
                                 .arg(chooserHostText(site, metrics, std::max(1, width - arrow
                                      - metrics.horizontalAdvance(tr("this site and its subdomains (*.%1)").arg(QString()))))));
    m_rememberScope->setCurrentIndex(std::max(scope, 0));
}

void ChooserWindow::copyLink()
{
    if (const ChoiceRequest *request = m_queue.current())
        QGuiApplication::clipboard()->setText(request->linkText);
}

void ChooserWindow::fillLink()
{
    const ChoiceRequest *request = m_queue.current();
    if (!request)
        return;
    m_link->setToolTip(request->linkText);
    m_link->setText(chooserLinkText(request->linkText, m_link->fontMetrics(), std::max(m_link->width(), 1)));
}

void ChooserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The text was elided for the old width. Without a current link this does nothing.
    fillLink();
}

QIcon ChooserWindow::iconOf(const QString &bundleID)
{
    const Workspace &workspace = m_workspace;
    return appIcon(m_iconNames([&workspace, bundleID] { return workspace.iconName(bundleID); }).value_or(QString()),
                   QStringLiteral("web-browser"), iconSize(font()));
}

void ChooserWindow::fillBrowsers()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_targets.clear();
    m_keys.clear();
    // The user's arrangement gives the order, leaves out the hidden ones and gives the keys; a
    // rule that asks keeps its own order and targets, with the user's keys where they are given.
    const std::optional<QList<ChooserEntry>> &arrangement = m_queue.store().chooserTargets();
    QList<ChooserButton> buttons;
    if (m_offered.isEmpty()) {
        QList<RuleTarget> found;
        for (const BrowserInfo &browser : m_browsers.browsers()) {
            found.append({browser.id});
            for (const BrowserProfile &profile : browser.profiles)
                found.append({browser.id, profile.key});
        }
        buttons = arrangeChooser(found, arrangement);
    } else {
        buttons = keyAskTargets(m_offered, arrangement);
    }
    QHash<QString, QIcon> icons;
    for (const ChooserButton &button : std::as_const(buttons)) {
        const RuleTarget &target = button.target;
        const QString name = targetName(target.browserBundleID, target.browserProfile, m_browsers.browsers());
        if (!icons.contains(target.browserBundleID))
            icons.insert(target.browserBundleID, iconOf(target.browserBundleID));
        addBrowserButton(target, button.key, target.privateWindow ? tr("%1 · Private").arg(name) : name,
                         icons.value(target.browserBundleID), spokenTargetName(target));
    }
    m_noBrowsers->setVisible(m_buttons.isEmpty());
    setTabOrder(m_buttons.isEmpty() ? nullptr : m_buttons.last(), m_remember);
    setTabOrder(m_remember, m_rememberScope);
    adjustSize();
}

QString ChooserWindow::spokenTargetName(const RuleTarget &target) const
{
    // Said as the button reads, in words instead of the " · " a sighted user sees.
    QString spoken = target.browserBundleID;
    for (const BrowserInfo &browser : m_browsers.browsers()) {
        if (browser.id != target.browserBundleID)
            continue;
        spoken = browser.name;
        for (const BrowserProfile &profile : browser.profiles) {
            if (profile.key == target.browserProfile)
                spoken = tr("%1, %2 profile").arg(browser.name, profile.name);
        }
    }
    return target.privateWindow ? tr("%1, private window").arg(spoken) : spoken;
}

void ChooserWindow::addBrowserButton(const RuleTarget &target, const QString &key, const QString &title,
                                     const QIcon &icon, const QString &spokenName)
{
    const int index = int(m_buttons.size());
    auto *button = new QPushButton(m_buttonBox);
    button->setObjectName(QStringLiteral("browserButton"));
    button->setProperty("bundleID", target.browserBundleID);
    button->setProperty("profile", target.browserProfile);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize(font()), iconSize(font())));
    button->setText(title);
    // The chosen browser stands out in the selection colour from the moment the window opens.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 5px 8px; }"
                                         "QPushButton:focus { background: palette(highlight);"
                                         " color: palette(highlighted-text); border-radius: 4px; }"));
    if (!key.isEmpty()) {
        // The key stands at the right, where a menu shows its shortcuts.
        auto *keyLabel = styledLabel(QStringLiteral("key"), Style::Text::caption, Style::Tone::secondary, button);
        keyLabel->setText(key.toUpper());
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(8, 0, 10, 0);
        row->addStretch();
        row->addWidget(keyLabel);
        // A screen reader says the key with the browser, as the button shows it.
        button->setAccessibleName(tr("%1, key %2").arg(spokenName, key.toUpper()));
    } else {
        button->setAccessibleName(spokenName);
    }
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, index] { pickAt(index); });
    m_buttonBox->layout()->addWidget(button);
    m_buttons.append(button);
    m_targets.append(target);
    m_keys.append(key);
}

void ChooserWindow::appear(const QString &activationToken)
{
    // At the pointer where the platform can tell where it is, kept on its screen; centred on
    // the primary screen elsewhere.
    std::optional<QRectF> anchor;
    const QPoint pointer = QCursor::pos();
    QScreen *screen = nullptr;
    if (m_display.knowsPointerPosition() && (screen = QGuiApplication::screenAt(pointer)))
        anchor = QRectF(pointer, QSizeF(0, 0));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The size it will have: its fixed width, not the narrower one its content alone asks for.
    const QSize size = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
    if (screen)
        setGeometry(placePanel(anchor, size, screen->availableGeometry()));
    show();
    raise();
    activateWindow();
    // Compositors and window managers act on a request only for a window on the screen, which
    // this one is once it has been exposed and drawn.
    m_pendingToken = activationToken;
    m_awaitingExpose = true;
    if (!m_watchingWindow) {
        windowHandle()->installEventFilter(this);
        m_watchingWindow = true;
    }
}

void ChooserWindow::pickAt(int index, bool privateWindow)
{
    if (index < 0 || index >= m_buttons.size() || !m_queue.current())
        return;
    ChooserQueue::Pick pick;
    const RuleTarget &target = m_targets.at(index);
    pick.bundleID = target.browserBundleID;
    pick.profile = target.browserProfile;
    pick.privateWindow = privateWindow || target.privateWindow;
    pick.remember = m_remember->isVisible() && m_remember->isChecked();
    pick.rememberSubdomains = pick.remember && m_rememberScope->currentIndex() == 1;
    pick.onlyFromSource = pick.remember && m_onlyFromSource->isVisible() && m_onlyFromSource->isChecked();
    pick.activationToken = m_display.launchToken(*windowHandle(), quint32(m_inputTime));
    m_pickedWithToken = !pick.activationToken.isEmpty();
    m_queue.pick(pick);
}

void ChooserWindow::leave()
{
    m_handOff->stop();
    hide();
}

int ChooserWindow::selectedIndex() const
{
    // The window's focus child, which it keeps also while another window is active; else the
    // browser chosen last.
    const qsizetype focused = m_buttons.indexOf(focusWidget());
    if (focused >= 0)
        return int(focused);
    return m_buttons.isEmpty() ? -1 : std::clamp(m_chosen, 0, int(m_buttons.size()) - 1);
}

void ChooserWindow::moveSelection(int step)
{
    if (m_buttons.isEmpty())
        return;
    const int count = int(m_buttons.size());
    // Wraps at both ends. The added count is needed because % keeps the sign in C++: with three
    // buttons, 0 - 1 gives -1, then 2, the last one; 2 + 1 gives 0.
    m_buttons.at(((selectedIndex() + step) % count + count) % count)->setFocus(Qt::TabFocusReason);
}

bool ChooserWindow::handleKey(QKeyEvent *event)
{
    m_inputTime = event->timestamp();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(QKeySequence::Copy)) {
        copyLink();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        m_queue.dismiss();
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            pickAt(selectedIndex(), modifiers == Qt::ShiftModifier);
            return true;
        }
        return false;
    default:
        break;
    }
    // A button's own key: a letter or digit without a modifier, whatever the keyboard layout.
    if (modifiers != Qt::NoModifier)
        return false;
    QString pressed;
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        pressed = QChar(u'0' + (event->key() - Qt::Key_0));
    else if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        pressed = QChar(u'a' + (event->key() - Qt::Key_A));
    if (pressed.isEmpty())
        return false;
    if (const qsizetype index = m_keys.indexOf(pressed); index >= 0)
        pickAt(int(index));
    // A key that picks nothing does nothing, rather than reach the control with the focus.
    return true;
}

bool ChooserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && m_awaitingExpose && windowHandle()->isExposed()) {
            m_awaitingExpose = false;
            // After the drawing that the exposure starts has reached the display server.
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    m_display.activate(*windowHandle(), std::exchange(m_pendingToken, {}));
            });
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (const qsizetype at = m_buttons.indexOf(qobject_cast<QPushButton *>(watched)); at >= 0)
            m_chosen = int(at);
    }
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::MouseButtonPress)
        m_inputTime = static_cast<QMouseEvent *>(event)->timestamp();
    return QWidget::eventFilter(watched, event);
}

void ChooserWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window itself, for instance when there is no button to hold the focus.
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void ChooserWindow::changeEvent(QEvent *event)
{
    // The browser picked came to the front.
    if (event->type() == QEvent::ActivationChange && m_handOff->isActive() && !isActiveWindow())
        leave();
    QWidget::changeEvent(event);
}

void ChooserWindow::closeEvent(QCloseEvent *event)
{
    // Closed by its title bar: the link is kept for the panel, as with Escape.
    event->ignore();
    // With the event ignored Qt does not close the window; the queue decides whether it shows the
    // next link or hides.
    m_queue.dismiss();
}
