#pragma once

#include <QString>

class QFontMetrics;

// The link as the chooser shows it in `width` pixels: everything up to the end of the host in
// full, the rest elided in the middle. A host too wide for the line gives way at its start, a
// label at a time, after the scheme; its registrable domain ("example-bank.co.uk"), which tells
// whose site it is, is never cut.
QString chooserLinkText(const QString &linkText, const QFontMetrics &metrics, int width);
// A host alone in `width` pixels: whole where it fits, else its start gives way as in the link.
QString chooserHostText(const QString &host, const QFontMetrics &metrics, int width);
// The link up to the end of its host; the whole link where no host can be found in it.
QString chooserLinkHead(const QString &linkText);
// "1 of 3"; nothing while a single link is waiting.
QString chooserCountText(int position, int total);
