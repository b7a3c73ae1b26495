#pragma once

#include "detectors/AppRecord.h"
#include "routing/Rule.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;

// Which targets a rule asks among: one row per browser and per profile, and one for its private
// window where it has one, each ticked or not. Targets the rule names that are not installed now
// are listed, ticked, at the end, so that nothing is dropped unseen. Ticking none means the rule
// does not ask. Below, whether a single running target opens without asking.
class AskAmongDialog : public QDialog {
    Q_OBJECT
public:
    // With nothing chosen yet, the rule's own target `own` is ticked to begin with.
    AskAmongDialog(const QList<BrowserInfo> &browsers, const RuleTarget &own,
                   const std::optional<QList<RuleTarget>> &chosen, bool preferRunning, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QCheckBox *preferRunningBox() const { return m_preferRunning; }
    QPushButton *doneButton() const { return m_done; }
    // What is ticked, in the list's order; none when nothing is.
    std::optional<QList<RuleTarget>> targets() const;
    bool preferRunning() const;

private:
    QListWidget *m_list;
    QCheckBox *m_preferRunning;
    QPushButton *m_done;
};
