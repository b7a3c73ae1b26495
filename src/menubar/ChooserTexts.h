#pragma once

#include <QString>

class QFontMetrics;

// The link as the chooser shows it in `width` pixels: everything up to the end of the host in
// full, the rest elided in the middle; the host is never cut, even when it alone is wider.
QString chooserLinkText(const QString &linkText, const QFontMetrics &metrics, int width);
// "1 of 3"; nothing while a single link is waiting.
QString chooserCountText(int position, int total);
