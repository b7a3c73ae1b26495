/*
 * Opens a searchable list in place of a combo box's menu, working on the box's own model through a
 * filter proxy. open() clears the search, selects the current entry and places the popup; typing
 * then goes to PickerFilter, and selectFirstIfHidden() finds a new selection when the old one is
 * gone. Focus stays in the search field, whose movement keys eventFilter() turns into moves of the
 * list's current row. pick() maps that row back to the model, since filtered rows have numbers of
 * their own.
 */
#include "settings/PickerPopup.h"

#include "ui/Style.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// As many entries as show before the list scrolls.
constexpr int kMostRows = 14;

bool isSeparator(const QModelIndex &index)
{
    // How QComboBox marks the separators it inserts.
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

bool isHeading(const QModelIndex &index)
{
    return index.data(kPickerHeadingRole).toBool();
}

// Draws a separator as a thin line rather than an empty entry.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isSeparator(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->setPen(Style::color(Style::Tone::separator, option.palette));
        const int y = option.rect.center().y();
        painter->drawLine(option.rect.left() + 4, y, option.rect.right() - 4, y);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (isSeparator(index))
            return {1, option.fontMetrics.height() / 2};
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

} // namespace

void PickerFilter::setQuery(const QString &query)
{
    m_words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    invalidateFilter();
}

bool PickerFilter::entryMatches(int sourceRow) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0);
    // The space keeps a word from matching across the end of the name and the start of the
    // identifier. Each word is looked for by itself, in any order and case: "dev fire" finds
    // "Firefox Developer".
    const QString haystack = index.data(Qt::DisplayRole).toString() + u' ' + index.data(Qt::UserRole).toString();
    return std::all_of(m_words.begin(), m_words.end(),
                       [&](const QString &word) { return haystack.contains(word, Qt::CaseInsensitive); });
}

bool PickerFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_words.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0);
    if (isSeparator(index))
        return false;
    if (!isHeading(index))
        return entryMatches(sourceRow);
    // A heading's own text is not searched. It stays if an entry matches before the next heading
    // or separator, or before the end of the model.
    for (int row = sourceRow + 1; row < sourceModel()->rowCount(); ++row) {
        const QModelIndex next = sourceModel()->index(row, 0);
        if (isHeading(next) || isSeparator(next))
            return false;
        if (entryMatches(row))
            return true;
    }
    return false;
}

PickerPopup::PickerPopup(QComboBox &picker)
    : QFrame(&picker, Qt::Popup), m_picker(picker)
{
    setObjectName(QStringLiteral("pickerPopup"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("pickerSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(tr("Search"));
    m_search->setAccessibleName(tr("Search"));
    layout->addWidget(m_search);

    m_filter = new PickerFilter(this);
    m_filter->setSourceModel(picker.model());
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setModel(m_filter);
    m_list->setItemDelegate(new EntryDelegate(m_list));
    // Separators are half a text line high, so one row's size cannot stand for the others.
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The search field keeps the keys; the list shows what Return would pick.
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filter->setQuery(text);
        selectFirstIfHidden();
    });
    connect(m_list, &QAbstractItemView::clicked, this, &PickerPopup::pick);
    connect(m_list, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        if (selectable(index))
            m_list->setCurrentIndex(index);
    });
    m_search->installEventFilter(this);
}

bool PickerPopup::selectable(const QModelIndex &index) const
{
    // Judged by the item flags, not by the roles, so a model must clear a heading's flags if it is
    // not to be picked.
    return index.isValid() && (index.flags() & Qt::ItemIsSelectable) && (index.flags() & Qt::ItemIsEnabled);
}

void PickerPopup::open()
{
    m_list->setIconSize(m_picker.iconSize());
    m_list->setAccessibleName(m_picker.accessibleName().isEmpty() ? m_picker.toolTip() : m_picker.accessibleName());
    m_list->setFont(m_picker.font());
    m_search->setFont(m_picker.font());
    {
        // The query is reset by hand below, whether or not the field held text, so the textChanged
        // handler is kept from running here as well.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    m_filter->setQuery({});
    // Mapped only after the query is cleared: a row the old query hid would have no index in the
    // filter. A picker with no current entry gives an invalid index, and the first selectable row
    // is taken.
    m_list->setCurrentIndex(m_filter->mapFromSource(m_picker.model()->index(m_picker.currentIndex(), 0)));
    selectFirstIfHidden();

    // As tall as the entries up to a bound, as wide as the widest; the height stays while the
    // user types, so that the list does not jump under the pointer.
    int listHeight = 0;
    for (int row = 0; row < std::min(m_filter->rowCount(), kMostRows); ++row)
        listHeight += m_list->sizeHintForRow(row);
    listHeight = std::max(listHeight, m_list->fontMetrics().height());
    const bool scrolls = m_filter->rowCount() > kMostRows;
    const int scrollBar = scrolls ? m_list->verticalScrollBar()->sizeHint().width() : 0;
    const QMargins margins = layout()->contentsMargins();
    const int frame = frameWidth() * 2;
    int width = std::max(m_picker.width(), m_list->sizeHintForColumn(0) + scrollBar + margins.left()
                                                + margins.right() + frame + 2);
    m_list->setFixedHeight(listHeight + 2 * m_list->frameWidth());
    // Takes in the list's new fixed height before sizeHint() is read.
    layout()->activate();
    int height = sizeHint().height();

    const QScreen *screen = m_picker.screen() ? m_picker.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    width = std::min(width, available.width());
    // Only the list gives way: with 900 needed, 700 available and a list of 800, it becomes 600,
    // but never less than one text line.
    if (height > available.height()) {
        m_list->setFixedHeight(std::max(m_list->fontMetrics().height(), m_list->height() - (height - available.height())));
        height = available.height();
    }
    const QPoint below = m_picker.mapToGlobal(QPoint(0, m_picker.height()));
    const QPoint above = m_picker.mapToGlobal(QPoint(0, 0)) - QPoint(0, height);
    // Below if it fits, or if above does not fit either. QRect::bottom() is the last row inside,
    // hence the + 1: on a screen from 0 to 1079, a popup of 200 under a picker ending at 900 would
    // reach 1100, past 1080, and goes above.
    QPoint at = below.y() + height <= available.bottom() + 1 || above.y() < available.top() ? below : above;
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - width)));
    // Where neither side has room, this pushes the popup back onto the screen, over the picker if
    // need be. The inner std::max keeps the upper bound from falling under the lower, which
    // std::clamp requires.
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - height)));
    setGeometry(QRect(at, QSize(width, height)));
    show();
    m_search->setFocus(Qt::PopupFocusReason);
    if (m_list->currentIndex().isValid())
        m_list->scrollTo(m_list->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void PickerPopup::selectFirstIfHidden()
{
    if (selectable(m_list->currentIndex()))
        return;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex index = m_filter->index(row, 0);
        if (selectable(index)) {
            m_list->setCurrentIndex(index);
            return;
        }
    }
    m_list->setCurrentIndex({});
}

int PickerPopup::rowsPerPage() const
{
    const int row = std::max(1, m_list->sizeHintForRow(0));
    // One row less than fits, so that a page keeps a row in common with the one before: 280 high
    // at 20 a row gives 13. The lower bounds of 1 cover an empty list, whose size hint is
    // negative, and a very low one.
    return std::max(1, m_list->viewport()->height() / row - 1);
}

void PickerPopup::move(int step)
{
    const int rows = m_filter->rowCount();
    const int direction = step < 0 ? -1 : 1;
    // With no current row, Down starts before the first row and Up after the last.
    int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : (step < 0 ? rows : -1);
    int target = -1;
    for (int left = std::abs(step); left > 0;) {
        row += direction;
        if (row < 0 || row >= rows)
            break;
        // Only selectable rows count as steps, and the last one reached is kept. From row 0, with
        // a separator at 1 and entries at 2 and 3, a step of 2 lands on 3; if 3 is the last row,
        // so does a step of 13.
        if (selectable(m_filter->index(row, 0))) {
            target = row;
            --left;
        }
    }
    if (target >= 0)
        m_list->setCurrentIndex(m_filter->index(target, 0));
}

void PickerPopup::pick(const QModelIndex &index)
{
    if (!selectable(index))
        return;
    const int row = m_filter->mapToSource(index).row();
    hide();
    m_picker.setCurrentIndex(row);
    // setCurrentIndex() does not emit activated(), so both signals are sent here, also when the
    // entry picked was current already. They come after the change, so that slots see the new
    // index.
    Q_EMIT m_picker.activated(row);
    Q_EMIT m_picker.textActivated(m_picker.itemText(row));
    m_picker.setFocus(Qt::PopupFocusReason);
}

bool PickerPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up: move(-1); return true;
        case Qt::Key_Down: move(1); return true;
        case Qt::Key_PageUp: move(-rowsPerPage()); return true;
        case Qt::Key_PageDown: move(rowsPerPage()); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With nothing left to pick, pick() returns at once and the popup stays open.
            pick(m_list->currentIndex());
            return true;
        case Qt::Key_Escape:
            hide();
            m_picker.setFocus(Qt::PopupFocusReason);
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

QStringList PickerPopup::shownTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_filter->rowCount(); ++row)
        texts << m_filter->index(row, 0).data(Qt::DisplayRole).toString();
    return texts;
}

QString PickerPopup::selectedText() const
{
    const QModelIndex current = m_list->currentIndex();
    return selectable(current) ? current.data(Qt::DisplayRole).toString() : QString();
}
