#pragma once

#include "menubar/MenuBarServices.h"
#include "ui/Symbols.h"

#include <QWidget>

#include <functional>

struct Rule;

// What the panel's two buttons do; the host decides.
struct MenuBarActions {
    std::function<void()> openSettings;
    std::function<void()> quit;
    // The settings window at its recent links; none where it has none.
    std::function<void()> openRecentLinks = {};
};

// The panel's content: whether any rule is on, the last link, the routing decision in debug mode, the
// first rules with their browsers, and the Settings and Quit buttons. It changes nothing and
// redraws as soon as one of the shared objects publishes a change.
class MenuBarView : public QWidget {
    Q_OBJECT
public:
    MenuBarView(const MenuBarServices &services, MenuBarActions actions, QWidget *parent = nullptr);

    // The panel is as wide as its names and buttons ask, never narrower than its least width at
    // the current font, and never wider than its share of the screen; past that the names are
    // elided. Texts of more than one line (the link, the details) wrap at the width the rest gives.
    int leastWidth() const;
    int mostWidth() const;

Q_SIGNALS:
    // After each redraw, so that the host can fit itself to the new content.
    void redrawn();

private:
    void redraw();
    QWidget *header();
    QWidget *lastLink();
    QString lastLinkText() const;
    QWidget *debugPanel();
    QWidget *leftOverLink();
    QWidget *rulesList();
    // `managed`: set by the administrator, marked with a lock.
    QWidget *ruleRow(const Rule &rule, bool managed);
    QWidget *actions();
    QWidget *menuButton(const QString &title, Symbol icon, const std::function<void()> &action);
    QWidget *menuButton(const QString &title, const QIcon &icon, const std::function<void()> &action);

    MenuBarServices m_services;
    MenuBarActions m_actions;
    QWidget *m_body = nullptr;
    class Announcer *m_announcer;
};
