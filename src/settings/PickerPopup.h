#pragma once

#include <QFrame>
#include <QSortFilterProxyModel>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListView;

// Where a picker's entry says it is a heading over the entries after it, not a choice.
inline constexpr int kPickerHeadingRole = Qt::UserRole + 2;

// A picker's entries that hold every word typed, in their name or their identifier (the entry's
// Qt::UserRole), in their order; headings stay while an entry under them does, separators only
// while nothing is typed.
class PickerFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setQuery(const QString &query);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool entryMatches(int sourceRow) const;
    QStringList m_words;
};

// What a picker opens instead of a plain menu: a search field above its entries, each with its
// icon. Typing filters at once; Up, Down, Page Up and Page Down move among the entries left,
// Return picks the one shown selected, Escape closes without a change. Picking sets the picker's
// current entry and emits its activated() as a click in its own menu would.
class PickerPopup : public QFrame {
    Q_OBJECT
public:
    explicit PickerPopup(QComboBox &picker);

    // Under the picker (above it where the screen has no room below), the search empty and the
    // picker's current entry selected.
    void open();

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    // The texts of the rows on show, in order.
    QStringList shownTexts() const;
    // The text of the entry shown selected; empty when none is.
    QString selectedText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move(int step);
    void pick(const QModelIndex &index);
    void selectFirstIfHidden();
    bool selectable(const QModelIndex &index) const;
    int rowsPerPage() const;

    QComboBox &m_picker;
    QLineEdit *m_search;
    QListView *m_list;
    PickerFilter *m_filter;
};
