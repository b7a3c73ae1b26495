#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QUuid>

class BrowserDetector;
class InstalledAppDetector;
class QVBoxLayout;
class RuleRow;
class RulesStore;
class SettingsViewState;

// The scrolling list of the rules in routing order. Rows are kept across changes of the store
// and only moved, so that a row being dragged survives the live reordering its drag causes.
class RulesListView : public QScrollArea {
    Q_OBJECT
public:
    RulesListView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector,
                  SettingsViewState &state, QWidget *parent = nullptr);

    // The rows in list order.
    QList<RuleRow *> rows() const { return m_rows; }

private:
    void syncRows();
    void syncMarks();

    RulesStore &m_store;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
    SettingsViewState &m_state;
    QWidget *m_canvas;
    QVBoxLayout *m_rowsLayout;
    QList<RuleRow *> m_rows;
};
