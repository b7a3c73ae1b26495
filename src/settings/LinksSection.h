#pragma once

#include <QWidget>

class RulesStore;
class SwitchButton;

// The bar above the footer with what is done to a link before the rules see it: unwrapping
// redirect links and removing tracking parameters.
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
