/*
 * Ties a switch to a store setting in both directions through member function pointers.
 */
#include "settings/StoreSwitch.h"

#include "settings/SwitchButton.h"
#include "storage/RulesStore.h"

SwitchButton *storeSwitch(RulesStore &store, const QString &caption, const QString &help,
                          bool (RulesStore::*read)() const, void (RulesStore::*write)(bool),
                          void (RulesStore::*changed)(), QWidget *parent)
{
    auto *toggle = new SwitchButton(caption, 1.0, parent);
    toggle->setToolTip(help);
    toggle->setChecked((store.*read)());
    QObject::connect(toggle, &SwitchButton::clicked, &store, [&store, write](bool on) {
        (store.*write)(on);
        store.requestSave();
    });
    // No loop arises: setChecked() emits toggled() but not clicked(), so following the store does
    // not write back to it.
    QObject::connect(&store, changed, toggle, [&store, read, toggle] { toggle->setChecked((store.*read)()); });
    return toggle;
}
