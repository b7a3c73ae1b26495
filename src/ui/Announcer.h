#pragma once

#include <QString>
#include <QWidget>

// Tells a screen reader of a change the user did not see happen (a rule gone from the list): a
// notification that takes no room, shown anew with each text, which is what makes a reader such
// as Orca say it.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);
    // The last text announced.
    QString text() const { return m_text; }

private:
    QString m_text;
};
