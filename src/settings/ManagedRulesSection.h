#pragma once

#include <QList>
#include <QWidget>

class BrowserDetector;
class InstalledAppDetector;
class ManagedRules;
class QScrollArea;
class QVBoxLayout;
class RuleRow;
class RulesStore;
class StyledLabel;

// The rules an administrator set, above the user's own: locked rows that cannot be edited,
// switched, moved or removed, and a notice when a managed file could not be read. Shows nothing
// when there are neither.
class ManagedRulesSection : public QWidget {
    Q_OBJECT
public:
    ManagedRulesSection(const ManagedRules &managed, RulesStore &store, BrowserDetector &detector,
                        InstalledAppDetector &appDetector, QWidget *parent = nullptr);

    QList<RuleRow *> rows() const { return m_rows; }
    // At most this many rows show at once; more scroll within the section, so that an
    // administrator's long list never takes the room of the user's own rules.
    static constexpr int kShownRows = 3;
    // "Managed rules could not be read: …", shown while a managed file is not used.
    StyledLabel *notice() const { return m_notice; }
    // What the administrator set of the fallback browser and the switches, when anything.
    StyledLabel *lockedSettings() const { return m_settings; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();

    const ManagedRules &m_managed;
    RulesStore &m_store;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
    void fitRows();

    QScrollArea *m_scroll;
    QVBoxLayout *m_rowsLayout;
    QList<RuleRow *> m_rows;
    StyledLabel *m_notice;
    StyledLabel *m_settings;
};
