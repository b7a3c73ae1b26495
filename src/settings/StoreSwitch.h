#pragma once

#include <QString>

class QWidget;
class RulesStore;
class SwitchButton;

// A switch bound to one of the store's switches: it shows the stored value and follows its
// changes, and a click assigns the value and then asks for a save.
SwitchButton *storeSwitch(RulesStore &store, const QString &caption, const QString &help,
                          bool (RulesStore::*read)() const, void (RulesStore::*write)(bool),
                          void (RulesStore::*changed)(), QWidget *parent);
