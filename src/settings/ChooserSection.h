#pragma once

#include "routing/ChooserTargets.h"

#include <QWidget>

class BrowserDetector;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RulesStore;
class StyledLabel;

// How the chooser lists the browsers: one row per browser and per profile, in the chooser's
// order, each with a box that shows or hides it and a key of its own (a letter or digit; empty
// for the next free digit, which the field shows greyed). Move Up and Move Down move the
// selected row, and Reset goes back to the browser list's order with 1 to 9. Every change is
// written to the store at once, the whole arrangement with the entries of browsers not found now
// kept in their places, followed by a save request. A key another row has, or one that is no
// letter or digit, is refused with a message under the list.
class ChooserSection : public QWidget {
    Q_OBJECT
public:
    ChooserSection(RulesStore &store, BrowserDetector &detector, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    // The key field of the row at `row`; none outside the list.
    QLineEdit *keyField(int row) const;
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *resetButton() const { return m_reset; }
    // Why the last key typed was refused; hidden when it was not.
    StyledLabel *message() const { return m_message; }
    // Gives the row at `row` the key `key` (empty for none) and returns true, or refuses it with
    // the message and leaves the row's own.
    bool setKey(int row, const QString &key);

private:
    void fill();
    // What the rows say, in their order.
    QList<ChooserEntry> rows() const;
    void write(const QList<ChooserEntry> &shown);
    void move(int step);
    void showState();
    void refuse(const QString &why);

    RulesStore &m_store;
    BrowserDetector &m_detector;
    QTreeWidget *m_list;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_reset;
    StyledLabel *m_message;
    StyledLabel *m_empty;
    bool m_writing = false;
};
