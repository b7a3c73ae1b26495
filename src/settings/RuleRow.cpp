/*
 * Shows one rule as a row of the list: position, switch, title, a line of details and a drag
 * handle. The row works on its own copy of the rule; clicks, switching and dragging go out as
 * signals, and drops are passed to the drop delegate. setRule(), setCheckMark(), setLocked() and
 * the detectors' signals lead to rebuildDetail(), which makes the detail labels anew. The
 * accessibility class takes its name and children from the same row, so a screen reader follows
 * what is shown. Rows are to be removed with retire(), since a drag may still be running inside
 * one.
 */
#include "settings/RuleRow.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "settings/RuleRowContent.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "storage/RulesStore.h"
#include "ui/RuleTitle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr qreal kDraggingOpacity = 0.55;

// A row is a list item to a screen reader, named by the sentence that says what its rule does;
// its labels are in that sentence, so only the switch, the warning marks and the handle are
// reached inside it.
class RuleRowAccessible : public QAccessibleWidget {
public:
    explicit RuleRowAccessible(RuleRow *row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? row()->sentence() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = row()->isSelected();
        // The list has the keyboard; the selected row is where it is.
        QWidget *list = listWidget();
        s.focusable = true;
        s.focused = s.selected && list && list->hasFocus();
        return s;
    }
    QAccessibleInterface *parent() const override
    {
        // The list is named as the parent, passing over the widgets between it and the row; with
        // no list above, Qt's own answer is used.
        if (QWidget *list = listWidget())
            return QAccessible::queryAccessibleInterface(list);
        return QAccessibleWidget::parent();
    }
    // childCount(), child() and indexOfChild() all ask accessibleParts(), so their numbers agree
    // as long as it keeps one order.
    int childCount() const override { return int(row()->accessibleParts().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> parts = row()->accessibleParts();
        return index >= 0 && index < parts.size() ? QAccessible::queryAccessibleInterface(parts.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(row()->accessibleParts().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    RuleRow *row() const { return static_cast<RuleRow *>(widget()); }
    QWidget *listWidget() const
    {
        for (QWidget *w = row()->parentWidget(); w; w = w->parentWidget()) {
            if (w->inherits("RulesListView"))
                return w;
        }
        return nullptr;
    }
};

QAccessibleInterface *ruleRowAccessible(const QString &className, QObject *object)
{
    // Qt offers an object's class name and then those of its base classes. The exact name makes
    // the cast valid, and null leaves other objects to other factories.
    if (className == QLatin1String("RuleRow") && object && object->isWidgetType())
        return new RuleRowAccessible(static_cast<RuleRow *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(ruleRowAccessible);
}
// Runs while the program is being loaded, before main(), so the factory is there before the first
// row is.
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

constexpr int kHandleSize = 16;
} // namespace

RuleRow::RuleRow(const Rule &rule, RulesStore &store, BrowserDetector &detector,
                 InstalledAppDetector &appDetector, QWidget *parent)
    : QWidget(parent), m_rule(rule), m_store(store), m_detector(detector),
      m_appDetector(appDetector)
{
    setAcceptDrops(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(10);

    // The first rule that matches wins, so where a rule stands is part of what it does.
    m_position = new StyledLabel({}, Style::Text::caption, Style::Tone::tertiary, StyledLabel::Lines::one, this);
    m_position->setObjectName(QStringLiteral("rulePosition"));
    m_position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_position);

    auto *switchFrame = new QWidget(this);
    switchFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *switchLayout = new QHBoxLayout(switchFrame);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    m_switch = new SwitchButton({}, 0.75, switchFrame);
    // The list is one stop for the keyboard and flips the selected row's switch with Space.
    m_switch->setFocusPolicy(Qt::NoFocus);
    switchLayout->addWidget(m_switch, 0, Qt::AlignCenter);
    layout->addWidget(switchFrame);
    // The click has already flipped the switch, so it is set back to the rule's value before the
    // signal goes out. setRule() brings the new value once the rule has really changed.
    connect(m_switch, &SwitchButton::clicked, this, [this](bool enabled) {
        if (m_locked)
            return;
        // It shows the store's value until the list has switched the rule.
        m_switch->setChecked(m_rule.isEnabled);
        Q_EMIT switchClicked(enabled);
    });

    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    m_title = new StyledLabel({}, Style::Text::body, Style::Tone::primary, StyledLabel::Lines::one, column);
    m_title->setWeight(QFont::Medium);
    columnLayout->addWidget(m_title);
    m_detail = new QWidget(column);
    m_detailLayout = new QHBoxLayout(m_detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(4);
    columnLayout->addWidget(m_detail);
    // Ignoring the width hint keeps a long title or pattern from widening the row; the column
    // takes the space the others leave.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(column, 1);

    // As large as the text beside it grows.
    const int handleSize = int(std::lround(kHandleSize * Style::fontGrowth(Style::font(Style::Text::body))));
    m_handle = new StyledLabel(Symbol::line3Horizontal, handleSize, Style::Tone::tertiary, this);
    m_handle->setCursor(Qt::OpenHandCursor);
    m_handle->setToolTip(tr("Drag to reorder"));
    m_handle->setAccessibleDescription(tr("Drag to reorder; Alt+Up and Alt+Down move the selected rule"));
    layout->addWidget(m_handle);

    // Must exist before the call of setRule() below, which ends in applyOpacity(). The row owns
    // the effect from here on.
    m_opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacity);

    connect(&detector, &BrowserDetector::recordsChanged, this, &RuleRow::rebuildDetail);
    connect(&appDetector, &InstalledAppDetector::recordsChanged, this, &RuleRow::rebuildDetail);
    setRule(rule);
}

void RuleRow::setRule(const Rule &rule)
{
    m_rule = rule;
    // The delegate holds the id of the rule it drops on, so a row that is given another rule has
    // to pass the new id on.
    if (m_dropDelegate)
        m_dropDelegate->setTargetRuleID(rule.id);
    m_switch->setChecked(rule.isEnabled);
    rebuildDetail();
    applyOpacity();
}

void RuleRow::setCheckMark(const std::optional<RuleCheckMark> &mark)
{
    if (m_checkMark == mark)
        return;
    m_checkMark = mark;
    rebuildDetail();
}

RuleRowContent RuleRow::content() const
{
    // A rule with no browser id counts as installed here, and the detector is not asked about it.
    return ruleRowContent(m_rule, m_detector.browsers(), m_appDetector.apps(),
                          m_rule.browserBundleID.isEmpty() || m_detector.isInstalled(m_rule.browserBundleID));
}

QString RuleRow::sentence() const
{
    return ruleRowSentence(content());
}

QList<QWidget *> RuleRow::accessibleParts() const
{
    // The order is the switch, the warning marks as they stand in the line, then the handle. The
    // stretch at the end of the layout has no widget, and qobject_cast turns that null into null,
    // so the loop skips it.
    QList<QWidget *> parts{m_switch};
    for (int i = 0; i < m_detailLayout->count(); ++i) {
        auto *label = qobject_cast<StyledLabel *>(m_detailLayout->itemAt(i)->widget());
        if (label && label->symbol() == Symbol::exclamationmarkTriangleFill)
            parts.append(label);
    }
    parts.append(m_handle);
    return parts;
}

// Writes the title, tooltip and detail line from a fresh RuleRowContent. Pointers to detail labels
// must not be kept across a call, since the old labels are deleted.
void RuleRow::rebuildDetail()
{
    const RuleRowContent content = this->content();
    // The switch is named after the rule it switches.
    m_switch->setAccessibleName(content.title);
    m_title->setText(content.title);
    // An unnamed rule is titled by its pattern, a link's text, read left to right in any language.
    m_title->setTextLeftToRight(m_rule.name.isEmpty() && !m_rule.pattern.isEmpty());
    // A rule that is off reads in the secondary tone, which keeps its text readable; dimming
    // the whole row would take it below what the eye can read against the background.
    const bool on = m_rule.isEnabled;
    m_title->setTone(on ? Style::Tone::primary : Style::Tone::secondary);
    // With no trouble to report the joined text is empty, which removes an earlier tooltip.
    QStringList tips;
    if (content.patternError)
        tips << *content.patternError;
    if (m_checkMark)
        tips << m_checkMark->reason;
    setToolTip(tips.join(u'\n'));

    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The stretch has a null widget, which delete accepts.
    while (QLayoutItem *item = m_detailLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Only the pattern gives way when the line is too long for the row.
    auto add = [this, on](const QString &text, Style::Tone tone, bool shrinks = false) {
        // In a rule that is off, colours fall back to secondary; the separators, being tertiary,
        // keep their tone.
        if (!on && tone != Style::Tone::tertiary)
            tone = Style::Tone::secondary;
        auto *label = new StyledLabel(text, Style::Text::caption, tone, StyledLabel::Lines::one,
                                      m_detail);
        label->setSizePolicy(shrinks ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                             QSizePolicy::Fixed);
        m_detailLayout->addWidget(label);
        return label;
    };
    const int symbolSize = QFontMetrics(Style::font(Style::Text::caption)).ascent();
    if (m_locked) {
        m_detailLayout->addWidget(new StyledLabel(Symbol::lockFill, symbolSize, Style::Tone::secondary, m_detail), 0,
                                  Qt::AlignVCenter);
        add(tr("Set by your administrator"), Style::Tone::secondary);
        add(tr("·"), Style::Tone::tertiary);
    }
    if (content.appName) {
        // Symbols are made directly and not through add(), which takes text, so the tone for a
        // rule that is off has to be chosen here.
        m_detailLayout->addWidget(new StyledLabel(Symbol::appBadge, symbolSize,
                                                  on ? Style::Tone::purple : Style::Tone::secondary, m_detail),
                                  0, Qt::AlignVCenter);
        add(*content.appName, Style::Tone::purple);
        if (content.showsSeparator)
            add(tr("·"), Style::Tone::tertiary);
    }
    // Each mark says what it warns of.
    auto warning = [&](const QString &why) {
        // Stays orange when the rule is off, unlike the labels from add(). accessibleParts() finds
        // the marks by this symbol.
        auto *mark = new StyledLabel(Symbol::exclamationmarkTriangleFill, symbolSize, Style::Tone::orange, m_detail);
        mark->setAccessibleDescription(why);
        m_detailLayout->addWidget(mark, 0, Qt::AlignVCenter);
    };
    if (content.matchText) {
        add(*content.matchText, Style::Tone::secondary);
        // An expression that does not compile never matches; the tooltip says why.
        if (content.patternError)
            warning(*content.patternError);
        if (content.pattern) {
            StyledLabel *pattern = add(*content.pattern, Style::Tone::blue, true);
            pattern->setMonospaced();
            // A pattern is a link's text, read left to right in any language.
            pattern->setLayoutDirection(Qt::LeftToRight);
        }
    }
    add(tr("→"), Style::Tone::secondary);
    add(content.browserName, Style::Tone::secondary);
    if (content.browserMissing) {
        // With a profile, a name such as “Browser · Work” is cut at the first separator and gives
        // “Browser is not installed”. Without one the whole name is used, even if it contains a
        // separator.
        warning(tr("%1 is not installed").arg(content.profileName ? content.browserName.section(QStringLiteral(" · "), 0, 0)
                                                                  : content.browserName));
        add(tr("not installed"), Style::Tone::secondary);
    }
    if (content.privateWindow) {
        add(tr("·"), Style::Tone::tertiary);
        add(privateWindowMark(), Style::Tone::purple);
    }
    // A rule that can never decide: the tooltip names the rules that decide first.
    if (m_checkMark) {
        add(tr("·"), Style::Tone::tertiary);
        warning(m_checkMark->reason);
        add(m_checkMark->shortText, Style::Tone::secondary);
    }
    m_detailLayout->addStretch(1);
}

// Rows given the same `digits` get the same width in the same font, so what stands after the
// number lines up from row to row.
void RuleRow::setPosition(qsizetype position, int digits)
{
    const QString text = QString::number(position);
    if (m_position->text() != text)
        m_position->setText(text);
    // As wide as the widest number of that many digits, as the label measures its text.
    const QFontMetrics metrics = m_position->fontMetrics();
    int digit = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
    // If the widest digit takes 8 pixels, room for two is 2 * 8 + 1 = 17. A count below 1 is taken
    // as 1.
    const int width = digit * std::max(digits, 1) + 1;
    if (m_position->width() != width)
        m_position->setFixedWidth(width);
}

QString RuleRow::positionText() const
{
    return m_position->text();
}

// Gives the texts in the order of the line and leaves out the symbols and the stretch.
QStringList RuleRow::detailTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_detailLayout->count(); ++i) {
        auto *label = qobject_cast<StyledLabel *>(m_detailLayout->itemAt(i)->widget());
        if (label && !label->isSymbol())
            texts.append(label->fullText());
    }
    return texts;
}

// Uses the same filter as detailTexts(), so entry i here is the tone of text i there.
QList<Style::Tone> RuleRow::detailTones() const
{
    QList<Style::Tone> tones;
    for (int i = 0; i < m_detailLayout->count(); ++i) {
        auto *label = qobject_cast<StyledLabel *>(m_detailLayout->itemAt(i)->widget());
        if (label && !label->isSymbol())
            tones.append(label->tone());
    }
    return tones;
}

Style::Tone RuleRow::titleTone() const
{
    return m_title->tone();
}

QList<Symbol> RuleRow::detailSymbols() const
{
    QList<Symbol> symbols;
    for (int i = 0; i < m_detailLayout->count(); ++i) {
        auto *label = qobject_cast<StyledLabel *>(m_detailLayout->itemAt(i)->widget());
        if (label && label->symbol())
            symbols.append(*label->symbol());
    }
    return symbols;
}

QString RuleRow::titleText() const
{
    return m_title->fullText();
}

void RuleRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RuleRow::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    applyOpacity();
}

// The switch, the handle and drops are turned off here, while the mouse handlers test m_locked
// themselves. The rebuild adds or removes the lock and its text.
void RuleRow::setLocked(bool locked)
{
    m_locked = locked;
    m_switch->setEnabled(!locked);
    m_handle->setVisible(!locked);
    setAcceptDrops(!locked);
    rebuildDetail();
}

void RuleRow::setDropDelegate(RuleDropDelegate delegate)
{
    m_dropDelegate = std::move(delegate);
}

qreal RuleRow::contentOpacity() const
{
    return m_dragging ? kDraggingOpacity : 1.0;
}

void RuleRow::applyOpacity()
{
    const qreal opacity = contentOpacity();
    m_opacity->setOpacity(opacity);
    // Drawing through the effect costs an extra pass, so it is only on while it dims.
    m_opacity->setEnabled(opacity < 1.0);
}

void RuleRow::paintEvent(QPaintEvent *)
{
    // The highlight is all the row paints itself; the labels are child widgets and are drawn on
    // top of it.
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Style::withAlpha(Style::color(Style::Tone::primary, palette()), 0.08));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

void RuleRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_locked) // nothing to select, move or remove
        return;
    // The handle is a direct child, so its geometry and the event share the row's coordinates. A
    // press there arms a drag, and clicked goes out in either case, so the row can be selected
    // before it is dragged.
    if (m_handle->geometry().contains(pos))
        m_handlePress = pos;
    else
        m_handlePress.reset();
    Q_EMIT clicked(event->modifiers());
}

void RuleRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_handlePress || !(event->buttons() & Qt::LeftButton))
        return;
    // With a start distance of 10, a move by 6 and 3 adds up to 9 and starts nothing; 6 and 4
    // start the drag.
    if ((event->position().toPoint() - *m_handlePress).manhattanLength()
        < QApplication::startDragDistance())
        return;
    // Cleared first, because the release that ends a drag may not come to this row, and a later
    // move would then start another.
    m_handlePress.reset();
    startDrag();
}

void RuleRow::mouseReleaseEvent(QMouseEvent *)
{
    m_handlePress.reset();
}

void RuleRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class is not called: it would pass the second press to mousePressEvent() and send
    // clicked again.
    if (event->button() == Qt::LeftButton && !m_locked)
        Q_EMIT doubleClicked();
}

void RuleRow::startDrag()
{
    if (m_locked)
        return;
    Q_EMIT dragStarted();
    auto *mime = new QMimeData;
    mime->setText(dragText(m_rule.id));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(m_handle->geometry().center());
    // exec() runs an event loop of its own, in which the list can call retire() on this row. The
    // flag makes retire() put off the deletion, so the code after exec() can still use the
    // members. It is cleared before dragEnded, so a retire() called from there schedules the
    // deletion itself; a second deleteLater() changes nothing.
    m_inDrag = true;
    // The list keeps reordering while the drag runs; this row stays alive until it returns.
    drag->exec(Qt::MoveAction);
    m_inDrag = false;
    Q_EMIT dragEnded();
    if (m_retired)
        deleteLater();
}

// Takes the row out of view at once. It is deleted through the event loop, or, if a drag is
// running, only when startDrag() has come to its end.
void RuleRow::retire()
{
    m_retired = true;
    hide();
    if (!m_inDrag)
        deleteLater();
}

void RuleRow::dragEnterEvent(QDragEnterEvent *event)
{
    // The dragged data is not looked at; whether a drop fits is for the delegate to say. With no
    // delegate the drag is refused.
    if (!m_dropDelegate || !m_dropDelegate->validateDrop()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropDelegate->dropEntered();
}

void RuleRow::dragMoveEvent(QDragMoveEvent *event)
{
    // The order matters: dropUpdated() is called only once validateDrop() has agreed.
    if (m_dropDelegate && m_dropDelegate->validateDrop() && m_dropDelegate->dropUpdated()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RuleRow::dragLeaveEvent(QDragLeaveEvent *)
{
    if (m_dropDelegate)
        m_dropDelegate->dropExited();
}

void RuleRow::dropEvent(QDropEvent *event)
{
    // performDrop() does the work and tells whether it did; a true result accepts the event, with
    // move as the action.
    if (m_dropDelegate && m_dropDelegate->performDrop()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}
