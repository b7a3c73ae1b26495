#pragma once

#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QLabel>

#include <optional>

class PaletteFollower;

// A text in one of the named styles and tones. One-line labels are elided as the panel's labels
// are: they end in "…" when they do not fit, and show only the first line of a text with line
// breaks; wrapping labels grow in height.
class StyledLabel : public QLabel {
    Q_OBJECT
public:
    enum class Lines { one, wrap };

    StyledLabel(const QString &text, Style::Text style, Style::Tone tone, Lines lines = Lines::wrap,
                QWidget *parent = nullptr);
    // A symbol, `size` pixels square, drawn in the tone.
    StyledLabel(Symbol symbol, int size, Style::Tone tone, QWidget *parent = nullptr);

    // The whole text, also when only part of it is drawn.
    QString fullText() const { return text(); }
    // What is drawn at the current width; for one-line labels.
    QString shownText() const;

    bool isSymbol() const { return m_symbol.has_value(); }
    const std::optional<Symbol> &symbol() const { return m_symbol; }
    Style::Tone tone() const { return m_tone; }
    // `opacity` scales the tone's own.
    void setTone(Style::Tone tone, qreal opacity = 1.0);
    void setWeight(QFont::Weight weight);
    void setMonospaced();
    // The text runs left to right whatever the layout's direction (a link or a pattern), still
    // aligned as the layout aligns it.
    void setTextLeftToRight(bool leftToRight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void followTone();
    void paintEvent(QPaintEvent *event) override;

private:
    Style::Text m_style;
    Style::Tone m_tone;
    qreal m_toneOpacity = 1.0;
    PaletteFollower *m_follower = nullptr;
    Lines m_lines = Lines::wrap;
    std::optional<Symbol> m_symbol;
    int m_symbolSize = 0;
    bool m_textLeftToRight = false;
};
