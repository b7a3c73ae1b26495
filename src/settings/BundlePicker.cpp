/*
 * Fills a combo box from a detector's records and keeps its current entry in step with a value
 * held elsewhere. A change of the records or options runs rebuild(), which lays out the rows anew
 * and ends in showChosen(); that one reads the bindings and selects the matching row, adding one
 * if none matches. Writing goes the other way, from the activated signal alone. The methods share
 * one row layout: placeholderIndex() and kRecordsAfterPlaceholder say where records start, and
 * m_unlistedIndex marks the one row that showChosen() adds and removes itself.
 */
#include "settings/BundlePicker.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "settings/PickerPopup.h"
#include "ui/AppIcon.h"
#include "ui/Style.h"

#include <QEvent>
#include <QWheelEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

// Entries between the placeholder and the first record: the separator.
constexpr int kRecordsAfterPlaceholder = 2;

QList<BundlePicker::Entry> entriesOf(const QList<AppRecord> &records)
{
    QList<BundlePicker::Entry> entries;
    entries.reserve(records.size());
    for (const AppRecord &record : records)
        entries.append({record.id, record.name, record.icon, record.profiles});
    return entries;
}

} // namespace

BundlePicker::BundlePicker(Detector &detector, const QString &placeholder, Binding<QString> selected,
                           const QString &genericIcon, QWidget *parent)
    : QComboBox(parent), m_placeholder(placeholder), m_selected(std::move(selected)), m_detector(detector),
      m_genericIcon(genericIcon)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fitIconToFont();
    // A wheel turned over the picker, say while scrolling the list above it, neither focuses nor
    // changes it.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumContentsLength(8);
    // `activated` comes from a pick and not from setCurrentIndex(), so showing a value never
    // writes it back. The identifier is set last, when the leading choice and the profile already
    // hold their new values.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_leading) {
            const bool leading = index == 0;
            if (m_leading->chosen() != leading)
                m_leading->chosen.set(leading);
            if (leading) {
                showChosen();
                return;
            }
        }
        // A row without a profile key, such as a browser's own or the placeholder, yields an empty
        // string here and so clears the profile.
        if (m_profile)
            m_profile->set(itemData(index, profileRole).toString());
        m_selected.set(itemData(index).toString());
        showChosen();
    });
    rebuild();
    const auto fill = [this, &detector] { setEntries(entriesOf(detector.records())); };
    connect(&detector, &Detector::recordsChanged, this, fill);
    fill();
}

void BundlePicker::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
    rebuild();
}

void BundlePicker::fitIconToFont()
{
    // The icons grow with the text beside them.
    const int size = fontMetrics().height();
    setIconSize(QSize(size, size));
}

void BundlePicker::rebuild()
{
    const QSignalBlocker blocker(this);
    clear();
    // clear() took the extra row along; a stale index would make showChosen() remove a record's
    // row.
    m_unlistedIndex = -1;
    // The choices that are no application leave an icon's room, so that all names line up.
    const QIcon blank = appIcon(QString(), QString(), iconSize().width());
    if (m_leading)
        addItem(blank, m_leading->title);
    addItem(blank, m_placeholder, QString());
    setItemData(placeholderIndex(), Style::color(Style::Tone::secondary, palette()), Qt::ForegroundRole);
    // With a leading choice the rows are 0 leading, 1 placeholder, 2 separator and 3 the first
    // record or heading; without it each moves up by one.
    insertSeparator(placeholderIndex() + 1);
    QList<Entry> records = m_entries;
    QList<Entry> applications;
    if (m_apps) {
        applications = entriesOf(m_apps->linkTargets());
        QSet<QString> ids;
        for (const Entry &application : std::as_const(applications))
            ids.insert(application.id);
        records.removeIf([&ids](const Entry &entry) { return ids.contains(entry.id); });
    }
    if (!applications.isEmpty() && !records.isEmpty())
        addHeading(tr("Browsers"));
    for (const Entry &entry : std::as_const(records))
        addEntry(entry);
    if (!applications.isEmpty()) {
        addHeading(tr("Applications"));
        for (const Entry &entry : std::as_const(applications))
            addEntry(entry);
    }
    showChosen();
}

void BundlePicker::addEntry(const Entry &entry)
{
    const QIcon icon = appIcon(entry.icon, m_genericIcon, iconSize().width());
    addItem(icon, entry.name, entry.id);
    if (!m_profile)
        return;
    for (const BrowserProfile &profile : entry.profiles) {
        // Profile rows carry the browser's identifier as their tag as well; only profileRole tells
        // them apart.
        addItem(icon, entry.name + QStringLiteral(" · ") + profile.name, entry.id);
        setItemData(count() - 1, profile.key, profileRole);
    }
}

void BundlePicker::addHeading(const QString &title)
{
    addItem(title);
    const int row = count() - 1;
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    setItemData(row, font, Qt::FontRole);
    setItemData(row, Style::color(Style::Tone::secondary, palette()), Qt::ForegroundRole);
    setItemData(row, true, kPickerHeadingRole);
    // A combo box has a QStandardItemModel unless given another. Without flags the heading can be
    // neither selected nor picked; having no tag, it also cannot match a bound identifier.
    if (auto *items = qobject_cast<QStandardItemModel *>(model()))
        items->item(row)->setFlags(Qt::NoItemFlags);
}

// `apps` is kept by address and read in each later rebuild, so it has to outlive them.
void BundlePicker::offerApplications(InstalledAppDetector &apps)
{
    m_apps = &apps;
    connect(&apps, &Detector::recordsChanged, this, &BundlePicker::rebuild);
    rebuild();
}

void BundlePicker::showPopup()
{
    if (!m_popup)
        m_popup = new PickerPopup(*this);
    m_popup->open();
}

void BundlePicker::hidePopup()
{
    if (m_popup)
        m_popup->hide();
    QComboBox::hidePopup();
}

// Moves the placeholder from row 0 to row 1, so the rows have to be rebuilt at once for
// placeholderIndex() to be true again.
void BundlePicker::setLeadingChoice(const QString &title, Binding<bool> chosen)
{
    m_leading = LeadingChoice{title, std::move(chosen)};
    rebuild();
}

void BundlePicker::setProfileChoice(Binding<QString> profile)
{
    m_profile = std::move(profile);
    rebuild();
}

void BundlePicker::refresh()
{
    showChosen();
}

// Selects the row for the bound values: the leading choice if chosen, else the placeholder for an
// empty identifier, else the first row where identifier and profile both match. It also runs after
// a pick, so that the control shows what the setters kept.
void BundlePicker::showChosen()
{
    const QString bound = m_selected();
    if (m_unlistedIndex >= 0) {
        const QSignalBlocker blocker(this);
        // Taken out before the search, which could otherwise match it. It is the last row, so no
        // other index shifts.
        removeItem(m_unlistedIndex);
        m_unlistedIndex = -1;
    }
    int chosen = -1;
    if (m_leading && m_leading->chosen()) {
        chosen = 0;
    } else if (bound.isEmpty()) {
        chosen = placeholderIndex();
    } else {
        const QString boundProfile = m_profile ? (*m_profile)() : QString();
        for (int i = placeholderIndex() + kRecordsAfterPlaceholder; i < count(); ++i) {
            if (itemData(i).toString() == bound && itemData(i, profileRole).toString() == boundProfile) {
                chosen = i;
                break;
            }
        }
    }
    {
        const QSignalBlocker blocker(this);
        // Shown rather than a blank control, so that the user sees what the setting holds.
        if (chosen < 0 && !bound.isEmpty()) {
            // Also reached when the browser is listed but has no row for the bound profile; its
            // bare identifier is shown then.
            addItem(appIcon(QString(), QString(), iconSize().width()),
                    m_detector.isInstalled(bound) ? bound : tr("%1 (not installed)").arg(bound), bound);
            chosen = m_unlistedIndex = count() - 1;
        }
        setCurrentIndex(chosen);
    }
    // The closed control draws the placeholder dimmed, as the menu does.
    QPalette own = palette();
    // Taken from the parent, since this widget's own palette may already hold the dimmed colour
    // from an earlier call.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    const QColor text = inherited.color(QPalette::ButtonText);
    own.setColor(QPalette::ButtonText, chosen == placeholderIndex()
                                           ? Style::withAlpha(text, Style::kSecondaryOpacity) : text);
    // setPalette() sends a PaletteChange at once; without the flag, changeEvent() would call back
    // in here.
    m_styling = true;
    setPalette(own);
    m_styling = false;
}

void BundlePicker::wheelEvent(QWheelEvent *event)
{
    // An ignored event passes on to the parent widget, which can then scroll.
    event->ignore();
}

void BundlePicker::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitIconToFont();
    if (event->type() == QEvent::PaletteChange && !m_styling) {
        m_styling = true;
        // The item stores the dimmed colour as a value, so a new palette needs it worked out
        // again.
        setItemData(placeholderIndex(), Style::color(Style::Tone::secondary, palette()), Qt::ForegroundRole);
        m_styling = false;
        showChosen();
    }
}

// An empty tag and no tag differ here: a placeholder, a separator and one record give "", none and
// the record's id. Headings and the leading choice have none either.
QList<std::optional<QString>> BundlePicker::tags() const
{
    QList<std::optional<QString>> out;
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        out.append(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    }
    return out;
}

BrowserPicker::BrowserPicker(BrowserDetector &detector, const QString &placeholder,
                             Binding<QString> selected, QWidget *parent)
    : BundlePicker(detector, placeholder, std::move(selected), QStringLiteral("web-browser"), parent)
{
}

AppPicker::AppPicker(InstalledAppDetector &appDetector, const QString &placeholder,
                     Binding<QString> selected, QWidget *parent)
    : BundlePicker(appDetector, placeholder, std::move(selected), QStringLiteral("application-x-executable"), parent)
{
}
