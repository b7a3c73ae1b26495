#pragma once

#include <QString>
#include <QStringList>

// The Exec value of a desktop entry, read the way GLib expands it: '%' and the character after
// it form a field code wherever they stand, also inside quotes, and "%%" is a plain '%'.
namespace ExecLine {

enum class Takes {
    links,     // %u or %U: the link goes in as it is
    onlyFiles, // %f or %F and no %u/%U: GLib would hand over a local path, or nothing
    nothing,   // no field code for files or links: GLib would append %f
};
Takes whatItTakes(const QString &exec);

// `exec` with each of `arguments` added as a word of its own just before the word holding the
// first %u, %U, %f or %F, or before the "@@u" / "@@" marker that opens that word's group (as
// Flatpak writes its commands: "flatpak run … <id> @@u %u @@"). Without such a word they go at
// the end. The arguments are quoted so that GLib hands them over unchanged.
QString withArguments(const QString &exec, const QStringList &arguments);

// `exec` with each %k replaced by `location`, quoted as GLib quotes it: GLib leaves %k empty for
// an entry it was given as a key file rather than as a file.
QString withLocation(const QString &exec, const QString &location);

// One word for the Exec line that GLib reads back as exactly `text`.
QString quoted(const QString &text);

} // namespace ExecLine
