#pragma once

#include <QWidget>

class RulesStore;
class SwitchButton;

// What is done to a link before the rules see it: unwrapping redirect links and removing
// tracking parameters, one switch under the other.
class LinksSection : public QWidget {
    Q_OBJECT
public:
    explicit LinksSection(RulesStore &store, QWidget *parent = nullptr);

    SwitchButton *unwrapSwitch() const { return m_unwrap; }
    SwitchButton *trackingSwitch() const { return m_tracking; }

private:
    SwitchButton *m_unwrap;
    SwitchButton *m_tracking;
};
