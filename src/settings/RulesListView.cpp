#include "settings/RulesListView.h"

#include "settings/RuleCheckMarks.h"
#include "settings/RuleHistory.h"
#include "settings/RuleRow.h"
#include "settings/RuleRowContent.h"
#include "settings/StyledLabel.h"
#include "settings/SettingsViewState.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "storage/RulesStore.h"
#include "ui/Announcer.h"
#include "ui/RuleTitle.h"
#include "ui/Style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kMarginX = 10;
constexpr int kMarginY = 8;
constexpr int kSpacing = 6;
// Rows built beyond each edge of the view, so that a short scroll shows rows that are ready.
constexpr int kOverscan = 2;
// Rows kept for reuse once they leave the view.
constexpr int kSpareRows = 12;
// How close to an edge a drag scrolls the list, and how often.
constexpr int kAutoScrollZone = 28;
constexpr int kAutoScrollInterval = 30;

// The list as a screen reader sees it: a list of the rows that exist, in order, the selected one
// focused while the list has the keyboard. The viewport and canvas between are left out.
class RulesListAccessible : public QAccessibleWidget {
public:
    explicit RulesListAccessible(RulesListView *list) : QAccessibleWidget(list, QAccessible::List) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return RulesListView::tr("Rules");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(list()->rows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<RuleRow *> rows = list()->rows();
        return index >= 0 && index < rows.size() ? QAccessible::queryAccessibleInterface(rows.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(list()->rows().indexOf(qobject_cast<RuleRow *>(child->object()))) : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        for (RuleRow *row : list()->rows()) {
            if (row->isSelected() && list()->hasFocus())
                return QAccessible::queryAccessibleInterface(row);
        }
        return nullptr;
    }

private:
    RulesListView *list() const { return static_cast<RulesListView *>(widget()); }
};

QAccessibleInterface *rulesListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("RulesListView") && object && object->isWidgetType())
        return new RulesListAccessible(static_cast<RulesListView *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(rulesListAccessible);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

} // namespace

// The area behind the rows: a click that lands on no row clears the selection. The focus ring
// of the list is drawn here, around the selected row, so that a dimmed row does not dim it.
class ListCanvas : public QWidget {
public:
    explicit ListCanvas(SettingsViewState &state) : m_state(state) {}

    void setFocusRing(std::optional<QRect> ring)
    {
        if (ring == m_ring)
            return;
        if (m_ring)
            update(m_ring->adjusted(-4, -4, 4, 4));
        m_ring = ring;
        if (m_ring)
            update(m_ring->adjusted(-4, -4, 4, 4));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_state.setSelectedRuleID(std::nullopt);
        QWidget *list = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        if (list)
            list->setFocus(Qt::MouseFocusReason);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_ring)
            return;
        QPainter painter(this);
        Style::drawFocusRing(painter, QRectF(*m_ring), 10, palette());
    }

private:
    SettingsViewState &m_state;
    std::optional<QRect> m_ring;
};

RulesListView::RulesListView(RulesStore &store, BrowserDetector &detector,
                             InstalledAppDetector &appDetector, SettingsViewState &state,
                             QWidget *parent)
    : QScrollArea(parent), m_store(store), m_detector(detector), m_appDetector(appDetector),
      m_state(state)
{
    setFrameShape(QFrame::NoFrame);
    // The canvas is sized here, from the number of rules: it has no layout to ask.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    setFocusPolicy(Qt::StrongFocus);
    m_autoScroll = new QTimer(this);
    m_autoScroll->setInterval(kAutoScrollInterval);
    connect(m_autoScroll, &QTimer::timeout, this, [this] {
        if (!m_state.draggedRuleID()) {
            m_autoScroll->stop();
            return;
        }
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_autoScrollStep);
    });
    connect(&state, &SettingsViewState::draggedRuleIDChanged, this, [this] {
        if (!m_state.draggedRuleID())
            m_autoScroll->stop();
    });
    m_canvas = new ListCanvas(state);
    m_canvas->setObjectName(QStringLiteral("rulesCanvas"));
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);

    // Made first, so that the marks are those of the new list when the rows follow it.
    m_checkMarks = new RuleCheckMarks(store, this);
    connect(&store, &RulesStore::rulesChanged, this, &RulesListView::syncRows);
    m_nothingFound = new StyledLabel(tr("No rules match the search."), Style::Text::callout, Style::Tone::secondary,
                                     StyledLabel::Lines::wrap, viewport());
    m_nothingFound->setObjectName(QStringLiteral("nothingFound"));
    m_nothingFound->setAlignment(Qt::AlignCenter);
    m_nothingFound->hide();
    // A search for a browser's or an application's name finds more once they are detected.
    for (Detector *source : std::initializer_list<Detector *>{&detector, &appDetector}) {
        connect(source, &Detector::recordsChanged, this, [this] {
            if (!m_words.isEmpty())
                syncRows();
        });
    }
    connect(&state, &SettingsViewState::selectedRuleIDChanged, this, &RulesListView::syncMarks);
    connect(&state, &SettingsViewState::draggedRuleIDChanged, this, &RulesListView::syncMarks);
    m_announcer = new Announcer(this);
    for (const Rule &rule : store.rules())
        m_titles.insert(rule.id, ruleTitle(rule));
    measureRows();
    syncRows();
}

int RulesListView::rowPitch() const
{
    return m_rowHeight + kSpacing;
}

QSize RulesListView::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    return {QScrollArea::minimumSizeHint().width(),
            frame + 2 * kMarginY + leastRows * rowPitch() - kSpacing};
}

QSize RulesListView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return {QScrollArea::sizeHint().width(), frame + 2 * kMarginY + preferredRows * rowPitch() - kSpacing};
}

void RulesListView::measureRows()
{
    // Every row is one title line over one detail line; the tallest detail line is the one with
    // an application's badge, so a row made for such a rule gives the height of all of them.
    const Rule sample{QUuid(), QStringLiteral("Sample"), QStringLiteral("example.com"),
                      Rule::MatchType::contains, QStringLiteral("sample"), true,
                      QStringLiteral("sample")};
    RuleRow probe(sample, m_store, m_detector, m_appDetector);
    m_rowHeight = probe.sizeHint().height();
    updateGeometry();
}

void RulesListView::syncRows()
{
    refilter();
    sizeCanvas();
    placeRows();
    announceRemovals();
}

void RulesListView::announceRemovals()
{
    // A rule gone is seen by the eye as a row less, and by nobody else: the reader is told.
    QHash<QUuid, QString> now;
    for (const Rule &rule : m_store.rules())
        now.insert(rule.id, ruleTitle(rule));
    QStringList gone;
    for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it) {
        if (!now.contains(it.key()))
            gone.append(it.value());
    }
    m_titles = now;
    if (gone.size() == 1)
        m_announcer->announce(tr("Rule “%1” removed").arg(gone.first()));
    else if (gone.size() > 1)
        m_announcer->announce(tr("%n rules removed", nullptr, int(gone.size())));
}

void RulesListView::setSearch(const QString &search)
{
    const QStringList words = searchWords(search);
    if (words == m_words)
        return;
    m_words = words;
    syncRows();
    verticalScrollBar()->setValue(0);
}

void RulesListView::refilter()
{
    const QList<Rule> &rules = m_store.rules();
    m_shown.clear();
    m_shown.reserve(rules.size());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (m_words.isEmpty() || ruleMatchesSearch(rules.at(i), m_words, m_detector.browsers(), m_appDetector.apps()))
            m_shown.append(i);
    }
    m_nothingFound->setVisible(!m_words.isEmpty() && m_shown.isEmpty() && !rules.isEmpty());
}

const Rule &RulesListView::shownRule(qsizetype position) const
{
    return m_store.rules().at(m_shown.at(position));
}

QList<QUuid> RulesListView::shownIDs() const
{
    QList<QUuid> ids;
    ids.reserve(m_shown.size());
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        ids.append(shownRule(i).id);
    return ids;
}

void RulesListView::sizeCanvas()
{
    const qsizetype count = m_shown.size();
    const int height = count == 0 ? 0 : int(2 * kMarginY + count * rowPitch() - kSpacing);
    m_canvas->resize(viewport()->width(), std::max(height, viewport()->height()));
}

void RulesListView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_nothingFound->setGeometry(viewport()->rect().adjusted(16, 16, -16, -16));
    sizeCanvas();
    placeRows();
}

void RulesListView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    placeRows();
}

void RulesListView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureRows();
        syncRows();
    }
}

void RulesListView::placeRows()
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const qsizetype first = std::max<qsizetype>(0, (top - kMarginY) / rowPitch() - kOverscan);
    const qsizetype last =
        std::min<qsizetype>(m_shown.size() - 1, (bottom - kMarginY) / rowPitch() + kOverscan);
    const int digits = int(QString::number(m_store.rules().size()).size());

    // Rows that show a rule still in range keep it, so that only changed rules are drawn anew;
    // duplicates of one id each keep a row of their own.
    QHash<QUuid, QList<RuleRow *>> current;
    for (RuleRow *row : std::as_const(m_rows))
        current[row->rule().id].append(row);

    QList<RuleRow *> rows;
    for (qsizetype i = first; i <= last; ++i) {
        const Rule &rule = shownRule(i);
        RuleRow *row = nullptr;
        const auto found = current.find(rule.id);
        if (found != current.end() && !found->isEmpty()) {
            row = found->takeFirst();
            if (row->rule() != rule)
                row->setRule(rule);
        } else {
            row = takeSpare(rule);
        }
        row->setCheckMark(m_checkMarks ? m_checkMarks->markAt(m_shown.at(i)) : std::nullopt);
        row->setPosition(m_shown.at(i) + 1, digits);
        row->setGeometry(kMarginX, int(kMarginY + i * rowPitch()), m_canvas->width() - 2 * kMarginX,
                         m_rowHeight);
        rows.append(row);
    }
    for (const QList<RuleRow *> &left : std::as_const(current)) {
        for (RuleRow *row : left) {
            row->hide();
            m_spare.append(row);
        }
    }
    while (m_spare.size() > kSpareRows)
        m_spare.takeFirst()->retire();
    m_rows = rows;
    syncMarks();
    for (RuleRow *row : std::as_const(m_rows))
        row->show();
}

RuleRow *RulesListView::takeSpare(const Rule &rule)
{
    // A row whose drag is still running keeps its rule until the drag returns.
    for (qsizetype i = 0; i < m_spare.size(); ++i) {
        if (!m_spare.at(i)->isInDrag()) {
            RuleRow *row = m_spare.takeAt(i);
            row->setRule(rule);
            return row;
        }
    }
    return makeRow(rule);
}

RuleRow *RulesListView::makeRow(const Rule &rule)
{
    auto *row = new RuleRow(rule, m_store, m_detector, m_appDetector, m_canvas);
    row->installEventFilter(this);
    // The row may show another rule later: each action asks it for the rule it shows now.
    connect(row, &RuleRow::clicked, this, [this, row](Qt::KeyboardModifiers modifiers) {
        clickRule(row->rule().id, modifiers);
        setFocus(Qt::MouseFocusReason);
    });
    connect(row, &RuleRow::switchClicked, this, [this, row](bool enabled) {
        // A switch flipped in a selection of several switches them all.
        const QUuid id = row->rule().id;
        const QList<QUuid> ids = m_state.isSelected(id) ? m_state.selectedRuleIDs() : QList<QUuid>{id};
        switchRules(m_store, ids, enabled);
    });
    connect(row, &RuleRow::doubleClicked, this, [this, row] { m_state.setEditingRule(row->rule()); });
    connect(row, &RuleRow::dragStarted, this,
            [this, row] { m_state.setDraggedRuleID(row->rule().id); });
    // Ends without a drop (released elsewhere, cancelled) clear the drag as well. Each drag is
    // one step to undo, however many rows it crossed.
    connect(row, &RuleRow::dragEnded, this, [this] {
        RuleHistory::of(m_store).closeMerging();
        if (m_state.draggedRuleID())
            m_state.setDraggedRuleID(std::nullopt);
    });
    row->setDropDelegate(RuleDropDelegate(
        rule.id,
        {[this] { return m_state.draggedRuleID(); },
         [this](const std::optional<QUuid> &dragged) { m_state.setDraggedRuleID(dragged); }},
        [this](const QUuid &dragged, const QUuid &target) {
            RuleHistory::of(m_store).change(moveText(dragged), [&] { moveDraggedRule(m_store, dragged, target); },
                                            dragged);
        }));
    return row;
}

void RulesListView::syncMarks()
{
    const std::optional<QUuid> selected = m_state.selectedRuleID();
    const std::optional<QUuid> dragged = m_state.draggedRuleID();
    std::optional<QRect> ring;
    for (RuleRow *row : std::as_const(m_rows)) {
        row->setSelected(m_state.isSelected(row->rule().id));
        row->setDragging(dragged == row->rule().id);
        if (selected == row->rule().id && !ring)
            ring = row->geometry();
    }
    // Without a selected row in view the ring goes round the list itself.
    if (!ring && !m_shown.isEmpty())
        ring = QRect(QPoint(2, verticalScrollBar()->value() + 2), viewport()->size() - QSize(4, 4));
    m_canvas->setFocusRing(hasFocus() ? ring : std::nullopt);
    // A screen reader follows the selection as it follows the focus.
    if (hasFocus() && QAccessible::isActive()) {
        for (RuleRow *row : std::as_const(m_rows)) {
            if (row->isSelected() && row != m_announcedRow) {
                QAccessibleEvent focus(row, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
    }
    m_announcedRow = nullptr;
    for (RuleRow *row : std::as_const(m_rows)) {
        if (row->isSelected() && hasFocus())
            m_announcedRow = row;
    }
}

qsizetype RulesListView::selectedIndex() const
{
    const std::optional<QUuid> selected = m_state.selectedRuleID();
    if (!selected)
        return -1;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (shownRule(i).id == *selected)
            return i;
    }
    return -1;
}

void RulesListView::scrollToIndex(qsizetype index)
{
    const int top = int(kMarginY + index * rowPitch());
    QScrollBar *bar = verticalScrollBar();
    if (top - kMarginY < bar->value())
        bar->setValue(top - kMarginY);
    else if (top + m_rowHeight + kMarginY > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight + kMarginY - viewport()->height());
}

void RulesListView::scrollToRule(const QUuid &id)
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (shownRule(i).id == id)
            return scrollToIndex(i);
    }
}

void RulesListView::selectRule(qsizetype index, bool extend)
{
    if (index < 0 || index >= m_shown.size())
        return;
    scrollToIndex(index);
    const QUuid id = shownRule(index).id;
    if (!extend || !m_state.selectedRuleID() || !m_anchor) {
        m_anchor = id;
        m_state.setSelectedRuleID(id);
        return;
    }
    m_state.setSelection(idsBetween(*m_anchor, id), id);
}

QList<QUuid> RulesListView::idsBetween(const QUuid &from, const QUuid &to) const
{
    // Between them as the list shows them: a search leaves out the rules it hides.
    const QList<QUuid> shown = shownIDs();
    qsizetype a = shown.indexOf(from);
    const qsizetype b = shown.indexOf(to);
    if (a < 0)
        a = b;
    QList<QUuid> ids;
    for (qsizetype i = std::min(a, b); i >= 0 && i <= std::max(a, b); ++i)
        ids.append(shown.at(i));
    return ids;
}

void RulesListView::clickRule(const QUuid &id, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier && m_anchor && m_state.selectedRuleID()) {
        m_state.setSelection(idsBetween(*m_anchor, id), id);
        return;
    }
    m_anchor = id;
    if (modifiers & Qt::ControlModifier) {
        QList<QUuid> ids = m_state.selectedRuleIDs();
        if (ids.removeAll(id) == 0) {
            ids.append(id);
            m_state.setSelection(ids, id);
        } else {
            m_state.setSelection(ids, ids.isEmpty() ? std::nullopt : std::optional(ids.constLast()));
        }
        return;
    }
    m_state.setSelectedRuleID(id);
}

QString RulesListView::moveText(const QUuid &id) const
{
    for (const Rule &rule : m_store.rules()) {
        if (rule.id == id)
            return tr("Move “%1”").arg(ruleTitle(rule));
    }
    return tr("Move Rule");
}

void RulesListView::keyPressEvent(QKeyEvent *event)
{
    const qsizetype count = m_shown.size();
    const qsizetype index = selectedIndex();
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        if (!alt)
            selectRule(index < 0 ? (step > 0 ? 0 : count - 1) : index + step,
                       event->modifiers() & Qt::ShiftModifier);
        else if (index >= 0 && index + step >= 0 && index + step < count) {
            // The same move a drag over the neighbouring row makes, saved the same way, past the
            // row shown next to it; the moves of one rule, one after another, are one step to undo.
            const QUuid id = shownRule(index).id;
            const QUuid target = shownRule(index + step).id;
            RuleHistory::of(m_store).change(moveText(id), [&] { moveDraggedRule(m_store, id, target); }, id);
            scrollToIndex(index + step);
        }
        return;
    }
    case Qt::Key_A:
        if (event->modifiers() & Qt::ControlModifier) {
            m_state.setSelection(shownIDs(), index >= 0 ? std::optional(shownRule(index).id) : std::nullopt);
            return;
        }
        QScrollArea::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (index >= 0)
            m_state.setEditingRule(shownRule(index));
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        removeSelectedRule(m_store, m_state);
        return;
    case Qt::Key_Space:
        switchSelectedRules(m_store, m_state);
        return;
    default:
        QScrollArea::keyPressEvent(event);
    }
}

bool RulesListView::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<RuleRow *>(watched);
    if (!row)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        const int y = row->mapTo(viewport(), static_cast<QDropEvent *>(event)->position().toPoint()).y();
        // Faster the nearer the edge.
        if (y < kAutoScrollZone)
            m_autoScrollStep = -std::max(2, (kAutoScrollZone - y) / 2);
        else if (y > viewport()->height() - kAutoScrollZone)
            m_autoScrollStep = std::max(2, (y - viewport()->height() + kAutoScrollZone) / 2);
        else
            m_autoScrollStep = 0;
        if (m_autoScrollStep != 0 && m_state.draggedRuleID())
            m_autoScroll->start();
        else
            m_autoScroll->stop();
        break;
    }
    case QEvent::Drop:
        m_autoScroll->stop();
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void RulesListView::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    syncMarks();
}

void RulesListView::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    syncMarks();
}
