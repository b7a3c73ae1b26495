#pragma once

#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"

#include <QUuid>
#include <QWidget>

class BrowserDetector;
class InstalledAppDetector;
class QComboBox;
class QLineEdit;
class RulesStore;
class StyledLabel;

// "Test a Link": a field for a link, typed, pasted or dropped, and the application it is to come
// from, if any. As either changes it shows what `pathwick --explain` says of the link, from an
// engine of the same kind over the same rules and switches, and names the rule that decides so
// that the list can select it and scroll to it.
class TestLinkPanel : public QWidget {
    Q_OBJECT
public:
    TestLinkPanel(RulesStore &store, BrowserDetector &browsers, InstalledAppDetector &apps, QWidget *parent = nullptr);

    QLineEdit *linkField() const { return m_link; }
    QComboBox *sourcePicker() const { return m_source; }
    // The lines on show, top to bottom; none while the field is empty.
    QStringList shownLines() const { return m_lines; }
    // Puts `link` into the field as coming from `sourceAppID` (any application when empty), and
    // the field in focus.
    void test(const QString &link, const QString &sourceAppID);

Q_SIGNALS:
    // The rule that decides the link as it stands.
    void ruleDecides(const QUuid &id);

private:
    void explain();
    void fillSources();

    RulesStore &m_store;
    InstalledAppDetector &m_apps;
    InterceptDebugStore m_debug;
    NullLauncher m_noLauncher;
    RulesEngine m_engine;
    QLineEdit *m_link;
    QComboBox *m_source;
    StyledLabel *m_result;
    QStringList m_lines;
};
