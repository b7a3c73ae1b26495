#pragma once

#include "settings/RulesFileSession.h"

#include <QWidget>

#include <functional>

class ManagedRules;
class QPushButton;
class RulesStore;
class StyledLabel;

// Import… and Export… of the settings window, and the line that says what an import changed.
// An import is undone as every change of the rules is: the undo note's button or Ctrl+Z.
class RulesFileBar : public QWidget {
    Q_OBJECT
public:
    explicit RulesFileBar(RulesStore &store, QWidget *parent = nullptr);

    // The rules an import never takes; none by default.
    void setManagedRules(const ManagedRules *managed);
    // Asks the user for a file, to write (`save`) or to read; empty when they cancel. The desktop's
    // file dialog by default, which Qt takes through the desktop portal where the platform theme
    // uses one (in a Flatpak or Snap sandbox, or with QT_QPA_PLATFORMTHEME=xdgdesktopportal).
    using FileChooser = std::function<QString(QWidget *parent, bool save)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The window closed: the line about the last import or export goes.
    void clearMessage();

    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }
    StyledLabel *message() const { return m_message; }

private:
    void importRules();
    void exportRules();
    void say(const QString &text);

    RulesStore &m_store;
    RulesFileSession m_session;
    FileChooser m_chooseFile;
    QPushButton *m_import;
    QPushButton *m_export;
    StyledLabel *m_message;
    class Announcer *m_announcer;
};
