#pragma once

#include <QString>
#include <QStringList>

class RulesEngine;
class RulesStore;
struct Link;

// The lines of `pathwick --explain`: the decision text, then which rule and pattern decided.
QStringList explainRoute(RulesEngine &engine, const RulesStore &store, const Link &link,
                         const QStringList &sourceAppIDs);
