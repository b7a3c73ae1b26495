/*
 * Lays out a table of texts at a fixed width and checks which lines the label would show, that
 * each fits the width, and that the height it asks for agrees with the number of lines.
 */
#include "ui/ElidedLabel.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

TEST(ElidedLabel, WrapsUpToItsLineLimitAndMarksWhatIsCut)
{
    const QString ellipsis(QChar(0x2026));
    // 260 characters without a space, so the label has to break inside the word and still cut the
    // end.
    const QString url = "https://example.com/" + QString("segment/").repeated(30);
    struct Case {
        const char *what;
        QString text;
        int maxLines;
        QStringList expected; // empty: check only the count and the ellipsis
        qsizetype lines;
    };
    const Case cases[] = {
        // Patterns keep their line breaks; the first line stands for the rest.
        {"line break, one line", "a.example\nb.example", 1, {"a.example" + ellipsis}, 1},
        {"line break, two lines", "a.example\nb.example", 2, {"a.example", "b.example"}, 2},
        {"trailing line break", "a.example\n", 1, {"a.example"}, 1},
        {"every kind of line break", "a.example\r\nb.example\u2029c.example", 2, {"a.example", "b.example" + ellipsis}, 2},
        {"short", "Firefox", 2, {"Firefox"}, 1},
        {"empty", "", 1, {}, 0},
        {"long link without spaces", url, 2, {}, 2},
        {"long link, one line", url, 1, {}, 1},
    };
    for (const Case &c : cases) {
        ElidedLabel label(c.text, c.maxLines);
        const int width = 200;
        const QStringList shown = label.shownLines(width);
        EXPECT_EQ(shown.size(), c.lines) << c.what;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(shown, c.expected) << c.what;
        }
        for (const QString &line : shown)
            EXPECT_LE(label.fontMetrics().horizontalAdvance(line), width) << c.what;
        if (c.text == url) {
            EXPECT_TRUE(shown.last().endsWith(ellipsis)) << c.what;
            // A single line ends in the ellipsis, which is chopped off before the comparison. With
            // two lines the first holds plain text and is compared whole.
            EXPECT_TRUE(url.startsWith(shown.first().chopped(c.lines == 1 ? 1 : 0))) << c.what;
        }
        const QFontMetrics metrics(label.font());
        // Empty text shows no lines but still takes the height of one. Two lines take one line
        // spacing plus one font height.
        EXPECT_EQ(label.heightForWidth(width),
                  int(std::max<qsizetype>(1, c.lines) - 1) * metrics.lineSpacing() + metrics.height())
            << c.what;
    }
}
