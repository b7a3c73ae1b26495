/*
 * Shows the chooser's targets as a table where the user orders them, hides them and gives them
 * keys, storing each accepted change at once. fill() goes from the store and the detector to rows;
 * rows() reads the widgets back into entries, which a handler alters and write() merges into the
 * store. showState() then refreshes what depends on the whole table: buttons, greyed digits and
 * height. The store's signal refills the table except while write() itself runs, marked by
 * m_writing, so that editing does not destroy the widgets in use.
 */
#include "settings/ChooserSection.h"

#include "detectors/BrowserDetector.h"
#include "settings/StyledLabel.h"
#include "storage/RulesStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNameColumn = 0;
constexpr int kKeyColumn = 1;
constexpr int kBrowserRole = Qt::UserRole;
constexpr int kProfileRole = Qt::UserRole + 1;
// The list grows to this many rows and scrolls beyond them.
constexpr int kShownRows = 6;

} // namespace

ChooserSection::ChooserSection(RulesStore &store, BrowserDetector &detector, QWidget *parent)
    : QWidget(parent), m_store(store), m_detector(detector)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("chooserTargets"));
    m_list->setAccessibleName(tr("Browsers in the chooser"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Browser"), tr("Key")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    m_list->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(kKeyColumn, QHeaderView::ResizeToContents);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_list);

    m_empty = new StyledLabel(tr("No browsers found."), Style::Text::caption, Style::Tone::secondary,
                              StyledLabel::Lines::wrap, this);
    m_empty->hide();
    layout->addWidget(m_empty);

    m_message = new StyledLabel(QString(), Style::Text::caption, Style::Tone::red, StyledLabel::Lines::wrap, this);
    m_message->setObjectName(QStringLiteral("chooserKeyMessage"));
    m_message->hide();
    layout->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_up = new QPushButton(tr("Move Up"), this);
    m_up->setAccessibleName(tr("Move Up"));
    m_up->setToolTip(tr("List the selected browser one place earlier in the chooser."));
    m_down = new QPushButton(tr("Move Down"), this);
    m_down->setAccessibleName(tr("Move Down"));
    m_down->setToolTip(tr("List the selected browser one place later in the chooser."));
    m_reset = new QPushButton(tr("Reset"), this);
    m_reset->setAccessibleName(tr("Reset the chooser"));
    m_reset->setToolTip(tr("Show every browser in the order they were found, with the keys 1 to 9."));
    for (QPushButton *button : {m_up, m_down, m_reset})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *note = new StyledLabel(tr("Untick a browser to leave it out of the chooser; a rule that asks among it still "
                                    "offers it. Type a letter or digit to give a browser its own key."),
                                 Style::Text::footnote, Style::Tone::secondary, StyledLabel::Lines::wrap, this);
    layout->addWidget(note);

    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_message->hide();
        // Stores no arrangement at all, rather than the default order written out: showState()
        // disables Reset by that. Ticks, keys and order go together, and the store's signal
        // refills the rows.
        m_store.setChooserTargets(std::nullopt);
        m_store.requestSave();
    });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        // The ticks are in the name column. Key edits reach setKey() through their own line edits,
        // not through this signal.
        if (column == kNameColumn)
            write(rows());
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this, &ChooserSection::showState);
    connect(&detector, &Detector::recordsChanged, this, &ChooserSection::fill);
    // Typing a key ends in write(). A refill at that point would clear the list and delete the
    // very field whose signal is being handled.
    connect(&store, &RulesStore::chooserTargetsChanged, this, [this] {
        if (!m_writing)
            fill();
    });
    // Comes last because it ends in showState(), which needs the list and all three buttons.
    fill();
}

// Null for a row out of range, such as -1 or any row of an empty list.
QLineEdit *ChooserSection::keyField(int row) const
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    return item ? qobject_cast<QLineEdit *>(m_list->itemWidget(item, kKeyColumn)) : nullptr;
}

void ChooserSection::fill()
{
    // Building the rows changes items, which would otherwise write a half-filled list to the
    // store. This also silences currentItemChanged, so showState() is called by hand at the end.
    const QSignalBlocker blocker(m_list);
    // Remembered by position, not by target: whatever stands in that row after the refill is
    // selected.
    const int current = m_list->indexOfTopLevelItem(m_list->currentItem());
    m_list->clear();
    QList<RuleTarget> found;
    for (const BrowserInfo &browser : m_detector.browsers()) {
        found.append({browser.id});
        for (const BrowserProfile &profile : browser.profiles)
            found.append({browser.id, profile.key});
    }
    // The chooser's order with the hidden rows where the arrangement has them: every entry found,
    // then what it does not name yet. Entries of browsers not found stay in the store unseen.
    QList<ChooserEntry> shown;
    // The targets already in `shown`, by identifier and profile. The line break keeps the two
    // parts distinct: "ab" with "c" and "a" with "bc" would otherwise give the same string.
    // showState() joins them the same way.
    QSet<QString> placed;
    const auto known = [&found](const ChooserEntry &entry) {
        return std::any_of(found.begin(), found.end(), [&entry](const RuleTarget &target) {
            return target.browserBundleID == entry.browserBundleID && target.browserProfile == entry.browserProfile;
        });
    };
    // With A, B, C found and C, A, X stored, this loop gives C, A and the next one adds B; X gets
    // no row.
    for (const ChooserEntry &entry : m_store.chooserTargets().value_or(QList<ChooserEntry>())) {
        if (known(entry)) {
            shown.append(entry);
            placed.insert(entry.browserBundleID + u'\n' + entry.browserProfile);
        }
    }
    for (const RuleTarget &target : std::as_const(found)) {
        if (!placed.contains(target.browserBundleID + u'\n' + target.browserProfile))
            shown.append({target.browserBundleID, target.browserProfile});
    }
    for (const ChooserEntry &row : std::as_const(shown)) {
        auto *item = new QTreeWidgetItem(m_list);
        const QString name = targetName(row.browserBundleID, row.browserProfile, m_detector.browsers());
        item->setText(kNameColumn, name);
        item->setData(kNameColumn, kBrowserRole, row.browserBundleID);
        item->setData(kNameColumn, kProfileRole, row.browserProfile);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(kNameColumn, row.hidden ? Qt::Unchecked : Qt::Checked);
        item->setToolTip(kNameColumn, tr("Ticked: %1 is in the chooser.").arg(name));
        auto *key = new QLineEdit(row.key.toUpper(), m_list);
        key->setObjectName(QStringLiteral("key"));
        key->setAccessibleName(tr("Key for %1").arg(name));
        key->setToolTip(tr("The key that picks %1 in the chooser: a letter or digit.").arg(name));
        key->setAlignment(Qt::AlignCenter);
        key->setFixedWidth(key->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
        // textEdited reports the user's edits only, so the setText() calls in setKey() do not come
        // back here.
        connect(key, &QLineEdit::textEdited, this, [this, item, key](const QString &text) {
            // The character just typed replaces the key, so that a new one needs no erasing.
            const int at = key->cursorPosition() - 1;
            // With A in the field, typing b at its end gives "Ab" and the cursor at 2, so `at` is
            // 1 and "b" is passed on. Emptying the field puts the cursor at 0 and `at` at -1,
            // which passes an empty key.
            setKey(m_list->indexOfTopLevelItem(item), at >= 0 && at < text.size() ? text.mid(at, 1) : QString());
        });
        m_list->setItemWidget(item, kKeyColumn, key);
    }
    if (current >= 0 && current < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(current));
    m_list->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
    showState();
}

// Checks a key for one row and stores it, telling whether it was accepted. Keys are compared and
// stored in lower case and shown in upper case. An empty text passes both checks and takes the
// row's key away, so any number of rows can go without one.
bool ChooserSection::setKey(int row, const QString &text)
{
    QLineEdit *field = keyField(row);
    if (!field)
        return false;
    const QString key = text.toLower();
    const QList<ChooserEntry> before = rows();
    const QString own = before.at(row).key;
    if (!key.isEmpty() && !isChooserKey(key)) {
        field->setText(own.toUpper());
        refuse(tr("“%1” cannot be a key: type a letter from A to Z or a digit.").arg(text));
        return false;
    }
    // Compares with the other rows, unticked ones included. The greyed digits are placeholder
    // text, which text() does not return, so they do not count as taken.
    for (int i = 0; i < before.size(); ++i) {
        if (i != row && !key.isEmpty() && before.at(i).key == key) {
            field->setText(own.toUpper());
            refuse(tr("%1 is already the key of %2. Give that one another key first.")
                       .arg(key.toUpper(), m_list->topLevelItem(i)->text(kNameColumn)));
            return false;
        }
    }
    // Leaves just the accepted character, where the field may still hold the previous one beside
    // it.
    field->setText(key.toUpper());
    m_message->hide();
    QList<ChooserEntry> after = before;
    after[row].key = key;
    write(after);
    return true;
}

void ChooserSection::refuse(const QString &why)
{
    m_message->setText(why);
    m_message->show();
}

// Without a selected row, or at either end, nothing happens: in a list of 3, row 2 with step 1
// gives 3, which is past the end.
void ChooserSection::move(int step)
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_list->topLevelItemCount())
        return;
    QList<ChooserEntry> entries = rows();
    entries.move(row, to);
    // An item's widget goes with the item when it is taken out: the rows are filled again from
    // what is written, with the moved one selected.
    write(entries);
    // Called directly, since write() keeps the store's signal from refilling.
    fill();
    // fill() has selected the old position again, where the neighbour stands now.
    m_list->setCurrentItem(m_list->topLevelItem(to));
    (step < 0 ? m_up : m_down)->setFocus();
}

// The widgets hold the table's state, so the entries are read from them afresh each time. The
// hidden flag is the tick turned round, and keys go back to lower case.
QList<ChooserEntry> ChooserSection::rows() const
{
    QList<ChooserEntry> entries;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const QLineEdit *key = keyField(i);
        entries.append({item->data(kNameColumn, kBrowserRole).toString(), item->data(kNameColumn, kProfileRole).toString(),
                        item->checkState(kNameColumn) != Qt::Checked, key ? key->text().toLower() : QString()});
    }
    return entries;
}

void ChooserSection::write(const QList<ChooserEntry> &shown)
{
    m_writing = true;
    // The stored arrangement is passed along because `shown` lacks the entries of browsers that
    // are not found now.
    m_store.setChooserTargets(rearrange(m_store.chooserTargets(), shown));
    m_writing = false;
    m_store.requestSave();
    // As no refill follows, the greyed digits and the Reset button are brought up to date here.
    showState();
}

// Runs after each refill, write and change of selection. With nothing selected the row is -1, and
// both move buttons are disabled.
void ChooserSection::showState()
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_list->topLevelItemCount());
    m_reset->setEnabled(m_store.chooserTargets().has_value());
    // The digit each row without a key of its own gets in the chooser, greyed in its field.
    QList<RuleTarget> order;
    const QList<ChooserEntry> entries = rows();
    for (const ChooserEntry &entry : entries)
        order.append({entry.browserBundleID, entry.browserProfile});
    // Looked up by target rather than by position: a row that arrangeChooser() returns no button
    // for finds nothing here, and its placeholder is empty.
    QHash<QString, QString> digits;
    for (const ChooserButton &button : arrangeChooser(order, entries))
        digits.insert(button.target.browserBundleID + u'\n' + button.target.browserProfile, button.key.toUpper());
    for (int i = 0; i < entries.size(); ++i) {
        if (QLineEdit *field = keyField(i))
            field->setPlaceholderText(digits.value(entries.at(i).browserBundleID + u'\n' + entries.at(i).browserProfile));
    }
    // As tall as its rows, up to a few; the page around it does not scroll.
    const int shownRows = std::clamp(m_list->topLevelItemCount(), 1, kShownRows);
    // Rows are uniform, so the first stands for all; its key field counts where it is taller than
    // the text.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), keyField(0) ? keyField(0)->sizeHint().height() : 0);
    // Ten rows 24 high count as 6 × 24 = 144; a header of 20 and a frame of 1 above and below make
    // it 166.
    m_list->setFixedHeight(m_list->header()->sizeHint().height() + shownRows * rowHeight + 2 * m_list->frameWidth());
}
