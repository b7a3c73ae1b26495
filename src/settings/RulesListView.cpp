#include "settings/RulesListView.h"

#include "settings/RuleRow.h"
#include "settings/SettingsViewState.h"
#include "storage/RulesStore.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The area behind the rows: a click that lands on no row clears the selection.
class ListCanvas : public QWidget {
public:
    explicit ListCanvas(SettingsViewState &state) : m_state(state) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_state.setSelectedRuleID(std::nullopt);
    }

private:
    SettingsViewState &m_state;
};

} // namespace

RulesListView::RulesListView(RulesStore &store, BrowserDetector &detector,
                             InstalledAppDetector &appDetector, SettingsViewState &state,
                             QWidget *parent)
    : QScrollArea(parent), m_store(store), m_detector(detector), m_appDetector(appDetector),
      m_state(state)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    m_canvas = new ListCanvas(state);
    m_canvas->setObjectName(QStringLiteral("rulesCanvas"));
    m_canvas->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(m_canvas);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(0);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(6);
    outer->addLayout(m_rowsLayout);
    outer->addStretch(1);
    setWidget(m_canvas);

    connect(&store, &RulesStore::rulesChanged, this, &RulesListView::syncRows);
    connect(&state, &SettingsViewState::selectedRuleIDChanged, this, &RulesListView::syncMarks);
    connect(&state, &SettingsViewState::draggedRuleIDChanged, this, &RulesListView::syncMarks);
    syncRows();
}

void RulesListView::syncRows()
{
    // Reuse rows by id, in order, so that duplicates of one id each keep a row of their own.
    QHash<QUuid, QList<RuleRow *>> spare;
    for (RuleRow *row : std::as_const(m_rows))
        spare[row->rule().id].append(row);

    QList<RuleRow *> rows;
    for (const Rule &rule : m_store.rules()) {
        QList<RuleRow *> &candidates = spare[rule.id];
        RuleRow *row = nullptr;
        if (!candidates.isEmpty()) {
            row = candidates.takeFirst();
            row->setRule(rule);
        } else {
            row = new RuleRow(rule, m_store, m_detector, m_appDetector, m_canvas);
            const QUuid id = rule.id;
            connect(row, &RuleRow::clicked, this, [this, id] { m_state.setSelectedRuleID(id); });
            connect(row, &RuleRow::doubleClicked, this,
                    [this, row] { m_state.setEditingRule(row->rule()); });
            connect(row, &RuleRow::dragStarted, this, [this, id] { m_state.setDraggedRuleID(id); });
            // Ends without a drop (released elsewhere, cancelled) clear the drag as well.
            connect(row, &RuleRow::dragEnded, this, [this] {
                if (m_state.draggedRuleID())
                    m_state.setDraggedRuleID(std::nullopt);
            });
            row->setDropDelegate(RuleDropDelegate(
                id,
                {[this] { return m_state.draggedRuleID(); },
                 [this](const std::optional<QUuid> &dragged) { m_state.setDraggedRuleID(dragged); }},
                [this](const QUuid &dragged, const QUuid &target) {
                    moveDraggedRule(m_store, dragged, target);
                }));
        }
        rows.append(row);
    }
    for (const QList<RuleRow *> &left : std::as_const(spare)) {
        for (RuleRow *row : left) {
            m_rowsLayout->removeWidget(row);
            row->retire();
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (m_rowsLayout->indexOf(rows.at(i)) != i) {
            m_rowsLayout->removeWidget(rows.at(i));
            m_rowsLayout->insertWidget(i, rows.at(i));
        }
        rows.at(i)->show();
    }
    m_rows = rows;
    syncMarks();
}

void RulesListView::syncMarks()
{
    const std::optional<QUuid> selected = m_state.selectedRuleID();
    const std::optional<QUuid> dragged = m_state.draggedRuleID();
    for (RuleRow *row : std::as_const(m_rows)) {
        row->setSelected(selected == row->rule().id);
        row->setDragging(dragged == row->rule().id);
    }
}
