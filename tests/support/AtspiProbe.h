#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// One node of a program's accessible tree as AT-SPI tells it.
struct AccessibleNode {
    QList<int> path; // child indices from the application down
    QString role;    // AT-SPI's role name: "push button", "check box", "list item", …
    QString name;
    QString description;
    QStringList states; // "focusable", "focused", "checked", "showing", …
    QStringList actions;
    QRect extents; // on the screen
    QString text;  // what a text node holds
    QList<AccessibleNode> children;

    bool is(const char *state) const { return states.contains(QLatin1String(state)); }
    // This node and every node under it, depth first, in the order the tree gives them.
    QList<const AccessibleNode *> all() const;
    // The first node of all() with this role and name.
    const AccessibleNode *find(const QString &role, const QString &name) const;
    // "check box 'Tips' [checked focusable showing]", for messages.
    QString describe() const;
};

// Reads this process's own windows over AT-SPI, through tests/accessibility/atspi_probe.py
// (python3-pyatspi) in a process of its own: Qt's bridge answers on this process's event loop,
// which keeps turning while the probe waits for an answer.
class AtspiProbe {
public:
    AtspiProbe();
    ~AtspiProbe();
    AtspiProbe(const AtspiProbe &) = delete;
    AtspiProbe &operator=(const AtspiProbe &) = delete;

    // The application's windows; empty with `error` set when the probe failed.
    QList<AccessibleNode> windows();
    // The node at `path`, read again over the bus (its children left out).
    AccessibleNode node(const QList<int> &path);
    // Does the named action ("Press", "Toggle", …) of the node at `path`.
    bool act(const QList<int> &path, const QString &action);
    // The path of the node whose state says focused; empty when none does.
    QList<int> focused();

    QString error() const { return m_error; }

private:
    QJsonObject ask(const QJsonObject &request);

    QProcess m_process;
    QString m_error;
};
