#pragma once

#include <QHash>
#include <QPointer>
#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <QUuid>

#include <optional>

class BrowserDetector;
class ListCanvas;
class InstalledAppDetector;
class RuleCheckMarks;
class RuleRow;
class RulesStore;
class SettingsViewState;
class StyledLabel;
class QTimer;
struct Rule;

// The scrolling list of the rules in routing order. Only the rows in and just around the view
// exist: they are placed by index, matched to their rules by id, and given a rule again only
// when that rule changed, so one edit touches the rows it changes and a long list opens fast.
// A row being dragged survives the live reordering its drag causes.
class RulesListView : public QScrollArea {
    Q_OBJECT
public:
    RulesListView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector,
                  SettingsViewState &state, QWidget *parent = nullptr);

    // The rows that exist, in list order: those in view and a few around them.
    QList<RuleRow *> rows() const { return m_rows; }
    // The height of every row and the distance from one row's top to the next one's.
    int rowHeight() const { return m_rowHeight; }
    int rowPitch() const;
    // Room for at least five whole rows, and for eight when the window has it.
    static constexpr int leastRows = 5;
    static constexpr int preferredRows = 8;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // What the rule check says of each rule, as the rows show it.
    const RuleCheckMarks &checkMarks() const { return *m_checkMarks; }
    // Shows only the rules with every word of `search` in their name, pattern, browser, profile
    // or source application, in their order; the empty search shows them all.
    void setSearch(const QString &search);
    // The rules shown, as positions in the whole list, in order.
    const QList<qsizetype> &shownPositions() const { return m_shown; }
    // Scrolls the first rule with this id into view.
    void scrollToRule(const QUuid &id);

protected:
    // Up and Down select, Shift with them extends the selection, Alt with them moves the
    // selected rule, Ctrl+A selects all, Return edits the current rule, Delete and BackSpace
    // remove the selected ones, Space flips their switches.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A drag over a row near the top or bottom edge scrolls the list that way.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void syncRows();
    void refilter();
    const Rule &shownRule(qsizetype position) const;
    QList<QUuid> shownIDs() const;
    void announceRemovals();
    void sizeCanvas();
    void placeRows();
    void syncMarks();
    void measureRows();
    qsizetype selectedIndex() const;
    // `extend` selects from the anchor to the row, as Shift with the arrows does.
    void selectRule(qsizetype index, bool extend = false);
    void clickRule(const QUuid &id, Qt::KeyboardModifiers modifiers);
    // The ids from one rule to the other, both included, in list order.
    QList<QUuid> idsBetween(const QUuid &from, const QUuid &to) const;
    QString moveText(const QUuid &id) const;
    void scrollToIndex(qsizetype index);
    RuleRow *makeRow(const Rule &rule);
    RuleRow *takeSpare(const Rule &rule);

    RulesStore &m_store;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
    SettingsViewState &m_state;
    ListCanvas *m_canvas;
    StyledLabel *m_nothingFound;
    QStringList m_words;
    QList<qsizetype> m_shown;
    int m_rowHeight = 0;
    QList<RuleRow *> m_rows;
    QList<RuleRow *> m_spare;
    QTimer *m_autoScroll;
    RuleCheckMarks *m_checkMarks = nullptr;
    class Announcer *m_announcer;
    // Each rule's title as the list last showed it, to name the ones that go.
    QHash<QUuid, QString> m_titles;
    // The row a screen reader was last told has the focus.
    QPointer<RuleRow> m_announcedRow;
    int m_autoScrollStep = 0;
    // Where a Shift-click or Shift with an arrow extends the selection from.
    std::optional<QUuid> m_anchor;
};
