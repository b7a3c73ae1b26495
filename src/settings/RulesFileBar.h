#pragma once

#include "settings/RulesFileSession.h"

#include <QWidget>

#include <functional>

class ManagedRules;
class QPushButton;
class RulesStore;
class StyledLabel;

// Import… and Export… of the settings window, and the line that says what an import changed,
// with Undo until the window closes.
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
    // The window closed: its import can no longer be undone.
    void forget();

    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *undoButton() const { return m_undo; }
    StyledLabel *message() const { return m_message; }

private:
    void importRules();
    void exportRules();
    void say(const QString &text, bool undoable);

    RulesStore &m_store;
    RulesFileSession m_session;
    FileChooser m_chooseFile;
    QPushButton *m_import;
    QPushButton *m_export;
    QPushButton *m_undo;
    StyledLabel *m_message;
};
