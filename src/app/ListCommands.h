#pragma once

#include <QStringList>

#include <optional>

class QTextStream;
class Workspace;

// "pathwick --list-browsers" and "pathwick --list-apps": one detection, then one line per entry
// in list order, "id<TAB>name<TAB>location". Needs no display and no application object.
namespace ListCommands {

// The exit status when `arguments` (without the program name) ask for a listing, which has then
// been written to `out` (or a complaint to `err`); none when they ask for something else.
std::optional<int> run(const QStringList &arguments, const Workspace &workspace, QTextStream &out,
                       QTextStream &err);

} // namespace ListCommands
