#pragma once

#include "platform/BrowserProfiles.h"
#include "settings/Binding.h"

#include <QComboBox>
#include <QList>
#include <QString>

#include <optional>

class BrowserDetector;
class Detector;
class InstalledAppDetector;
class PickerPopup;

// A pop-up chooser of one bundle identifier held by its caller: the placeholder entry (tag ""),
// a separator, then one entry per record of the detector with the icon its entry names, refilled
// whenever its list changes. It opens a list with a search field above the entries (PickerPopup).
// It writes only when the user picks an entry; a bound identifier that matches no entry is left
// as it is and shown by an entry of its own at the end, "<id> (not installed)" when nothing by
// that identifier is installed.
class BundlePicker : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString name;
        QString icon{};
        QList<BrowserProfile> profiles{};
    };
    // Where a profile entry keeps its profile's key; the entry's own tag is its browser's id.
    static constexpr int profileRole = Qt::UserRole + 1;

    // `genericIcon`, a theme's icon name, stands for an entry that names no icon it has.
    BundlePicker(Detector &detector, const QString &placeholder, Binding<QString> selected,
                 const QString &genericIcon, QWidget *parent = nullptr);

    // Puts a choice that is not a bundle at the top of the menu, chosen while `chosen` is true.
    // Picking it sets that to true and keeps the bound identifier; picking any other entry sets
    // it to false first.
    void setLeadingChoice(const QString &title, Binding<bool> chosen);

    // Lists each entry's profiles right under it, as "Browser · Profile". Picking one binds its
    // key to `profile` and then its browser; picking a browser itself binds the empty key.
    void setProfileChoice(Binding<QString> profile);

    // Lists the applications that links can be opened in (`apps`' link targets) under a heading
    // of their own after the detector's records, which get one too; a record that is such an
    // application stands only under it. Without any, the list has no headings.
    void offerApplications(InstalledAppDetector &apps);

    // Opens the list with its search field, which the mouse, Space, Alt+Down and F4 do.
    void showPopup() override;
    void hidePopup() override;
    // The list while it is open or after; none before it first opened.
    PickerPopup *popup() const { return m_popup; }

    // Re-reads the bound value; call when it changed elsewhere.
    void refresh();
    // The tag of each entry in menu order; the separator has none.
    QList<std::optional<QString>> tags() const;

protected:
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setEntries(QList<Entry> entries);
    void rebuild();
    void addEntry(const Entry &entry);
    void addHeading(const QString &title);
    void fitIconToFont();
    void showChosen();
    int placeholderIndex() const { return m_leading ? 1 : 0; }

    struct LeadingChoice {
        QString title;
        Binding<bool> chosen;
    };
    std::optional<LeadingChoice> m_leading;
    std::optional<Binding<QString>> m_profile;
    QString m_placeholder;
    Binding<QString> m_selected;
    Detector &m_detector;
    InstalledAppDetector *m_apps = nullptr;
    QString m_genericIcon;
    PickerPopup *m_popup = nullptr;
    QList<Entry> m_entries;
    int m_unlistedIndex = -1;
    bool m_styling = false;
};

// Chooses one of the detected browsers.
class BrowserPicker : public BundlePicker {
    Q_OBJECT
public:
    BrowserPicker(BrowserDetector &detector, const QString &placeholder, Binding<QString> selected,
                  QWidget *parent = nullptr);
};

// Chooses one of the detected applications.
class AppPicker : public BundlePicker {
    Q_OBJECT
public:
    AppPicker(InstalledAppDetector &appDetector, const QString &placeholder,
              Binding<QString> selected, QWidget *parent = nullptr);
};
