#pragma once

#include "storage/RulesStore.h"

#include <QByteArray>

#include <optional>
#include <ostream>

// The settings of a store as one value, so that tests and the helper process can compare
// and pass them whole.
struct StoreState {
    QList<Rule> rules;
    QString fallbackBrowserID;
    bool debugModeEnabled = false;
    bool showTipsEnabled = true;
    bool unwrapLinksEnabled = true;
    bool removeTrackingEnabled = false;
    bool fallbackAsk = false;
    QString fallbackProfile{};
    bool fallbackPrivate = false;

    friend bool operator==(const StoreState &, const StoreState &) = default;

    static StoreState of(const RulesStore &store);
    void applyTo(RulesStore &store) const;

    QByteArray toJson() const;
    static std::optional<StoreState> fromJson(const QByteArray &json);

    // Numbered states that differ in every field; the empty generation 0 is nothing stored.
    static StoreState generation(int n);
    // The number of the generation this state is exactly, if any.
    static std::optional<int> generationOf(const StoreState &state);
};

inline void PrintTo(const StoreState &state, std::ostream *out)
{
    *out << state.toJson().toStdString();
}
