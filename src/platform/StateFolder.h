#pragma once

#include <QDir>
#include <QString>

// Where Pathwick keeps what it writes for itself rather than for the user to edit (its log, the
// recent links): $XDG_STATE_HOME/pathwick, ~/.local/state standing in for an unset or relative
// XDG_STATE_HOME, as the XDG base directories say.
inline QString stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pathwick");
}
