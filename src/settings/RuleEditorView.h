#pragma once

#include "routing/Rule.h"
#include "settings/Binding.h"
#include "settings/RuleEditorLogic.h"

#include <QWidget>

#include <optional>

class AppPicker;
class BrowserDetector;
class BrowserPicker;
class InstalledAppDetector;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RulesStore;
class SegmentedControl;
class StyledLabel;
class SwitchButton;

// The sheet in which a rule is added (no rule given) or edited. It works on its own copy of the
// rule's fields and writes to the store only on save; then, as on cancel, it asks to be closed.
class RuleEditorView : public QWidget {
    Q_OBJECT
public:
    RuleEditorView(std::optional<Rule> rule, RulesStore &store, BrowserDetector &detector,
                   InstalledAppDetector &appDetector, QWidget *parent = nullptr);

    const RuleEditorState &state() const { return m_state; }
    bool isEditing() const { return m_rule.has_value(); }
    // Also while a private window is asked of a browser that has none.
    bool isSaveDisabled() const;
    QSize sizeHint() const override;

    QLineEdit *nameField() const { return m_name; }
    AppPicker *appPicker() const { return m_appPicker; }
    SegmentedControl *matchControl() const { return m_match; }
    QPlainTextEdit *patternEditor() const { return m_pattern; }
    BrowserPicker *browserPicker() const { return m_browserPicker; }
    SwitchButton *privateSwitch() const { return m_private; }
    StyledLabel *privateNote() const { return m_privateNote; }
    // Opens the choice of the targets the rule asks among.
    QPushButton *askAmongButton() const { return m_askAmong; }
    // "asks among …", shown while the rule asks.
    StyledLabel *asksAmongLabel() const { return m_asksAmong; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }
    QString titleText() const;
    // The example under the empty pattern editor, when it is shown.
    std::optional<QString> shownPlaceholder() const;
    std::optional<QString> shownAppNote() const;
    const StatusLine &shownStatus() const { return m_shownStatus; }

    void save();
    void cancel();
    // Adding: starts from `draft`'s fields instead of empty ones (its id is not kept).
    void startFrom(const Rule &draft);

Q_SIGNALS:
    // The editor is done; its host closes the sheet.
    void dismiss();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prefill(const std::optional<Rule> &from);
    void setPattern(const QString &pattern);
    void setMatchType(Rule::MatchType type);
    void refresh();
    void chooseAskAmong();
    QWidget *buildForm();
    Binding<QString> bindingTo(QString RuleEditorState::*field);

    std::optional<Rule> m_rule;
    RulesStore &m_store;
    RuleEditorState m_state;
    StatusLine m_shownStatus;

    StyledLabel *m_title;
    QLineEdit *m_name;
    bool m_focusedOnce = false;
    AppPicker *m_appPicker;
    StyledLabel *m_appNote;
    SegmentedControl *m_match;
    QPlainTextEdit *m_pattern;
    StyledLabel *m_placeholder;
    StyledLabel *m_status;
    BrowserPicker *m_browserPicker;
    SwitchButton *m_private;
    StyledLabel *m_privateNote;
    QPushButton *m_askAmong;
    StyledLabel *m_asksAmong;
    QPushButton *m_cancel;
    QPushButton *m_save;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
};
