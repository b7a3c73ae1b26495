/*
 * Builds the getting-started banner from nested layouts and later switches its cards between
 * number and check mark. The constructor makes a header with a Hide button and three cards through
 * tipCard, which gives the badge the object name that setStepsDone looks up. The order of the
 * cards is therefore the order of the flags passed in: default browser, fallback, rules. A click
 * on Hide changes a switch in the store and asks for a save; the handler does not hide the banner
 * itself.
 */
#include "settings/TipsBanner.h"

#include "settings/RoundedPanel.h"
#include "settings/StyledLabel.h"
#include "storage/RulesStore.h"
#include "ui/PaletteFollower.h"
#include "ui/Symbols.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The number in a circle of the accent colour, or a check mark once its step is done. The circle
// grows with the font, so that a large number still fits it.
class NumberBadge : public QWidget {
public:
    NumberBadge(const QString &number, QWidget *parent) : QWidget(parent), m_number(number)
    {
        QFont f = Style::font(Style::Text::caption);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        // The font has to be set before this, as the side comes from its metrics: a height of 12
        // gives 18, raised to the minimum of 20, while a height of 18 gives 24.
        const int side = std::max(20, fontMetrics().height() + 6);
        setFixedSize(side, side);
    }

    void setDone(bool done)
    {
        // Only the state changes here; the repaint asked for next lets paintEvent choose between
        // mark and number.
        m_done = done;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Style::withAlpha(Style::color(Style::Tone::accent, palette()), 0.85));
        painter.drawEllipse(QRectF(rect()));
        if (m_done) {
            // In a badge 20 wide the mark is 12 wide and starts 4 from the edge. Its pixmap is
            // asked for at the screen's pixel ratio, so that it stays sharp on scaled displays.
            const int size = width() * 3 / 5;
            const QPixmap mark = symbolPixmap(Symbol::checkmark, size, Style::withAlpha(Qt::white, 0.9),
                                              devicePixelRatioF());
            painter.drawPixmap(QRect((width() - size) / 2, (height() - size) / 2, size, size), mark);
            return;
        }
        // The circle was filled with Qt::NoPen, under which no text is drawn, so the number needs
        // a pen of its own.
        painter.setPen(Style::withAlpha(Qt::white, 0.9));
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
    bool m_done = false;
};

} // namespace

// The card belongs to `parent` through Qt's ownership, as do the labels and the badge through the
// card. The badge's object name is part of the contract with setStepsDone.
QWidget *tipCard(const QString &number, const QString &title, const QString &detail,
                 QWidget *parent)
{
    auto *card = new RoundedPanel(10, 0.03, 0.05, parent);
    card->setObjectName(QStringLiteral("tipCard"));
    // The three cards share the row's width equally, whatever their texts.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *badge = new NumberBadge(number, card);
    badge->setObjectName(QStringLiteral("tipBadge"));
    heading->addWidget(badge);
    auto *titleLabel =
        new StyledLabel(title, Style::Text::subheadline, Style::Tone::primary, StyledLabel::Lines::wrap, card);
    titleLabel->setWeight(QFont::DemiBold);
    // The title takes the width left beside the fixed-size badge and wraps within it.
    heading->addWidget(titleLabel, 1);
    layout->addLayout(heading);

    auto *detailLabel =
        new StyledLabel(detail, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, card);
    detailLabel->setObjectName(QStringLiteral("tipDetail"));
    detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(detailLabel);
    // Takes up spare height, so that the texts stay at the top when a neighbouring card is taller.
    layout->addStretch(1);
    return card;
}

TipsBanner::TipsBanner(RulesStore &store, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The fill and outline enclose all of the banner's padding: 16 + 16 at the sides,
    // 16 + 14 above and below.
    auto *panel = new RoundedPanel(14, 0.035, 0.06, this);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 30, 32, 30);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(4);
    intro->addWidget(new StyledLabel(tr("Getting Started"), Style::Text::headline, Style::Tone::primary,
                                     StyledLabel::Lines::one, panel));
    intro->addWidget(new StyledLabel(
        tr("Pathwick sits in front of your browsers and routes each link using the rules below."),
        Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, panel));
    header->addLayout(intro, 1);
    m_hide = new QPushButton(tr("Hide"), panel);
    m_hide->setFlat(true);
    m_hide->setCursor(Qt::PointingHandCursor);
    m_hide->setFont(Style::font(Style::Text::caption));
    m_hide->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; }"));
    // The text colour is worked out from the inherited palette rather than fixed, so that it can
    // suit light and dark themes.
    new PaletteFollower(m_hide, [](QPalette &own, const QPalette &inherited) {
        own.setColor(QPalette::ButtonText, Style::color(Style::Tone::secondary, inherited));
    });
    // The lambda holds the store by reference, so the store must live as long as the banner. The
    // switch is set before the save is requested.
    connect(m_hide, &QPushButton::clicked, this, [&store] {
        store.setShowTipsEnabled(false);
        store.requestSave();
    });
    header->addWidget(m_hide, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    m_cards = {tipCard(QStringLiteral("1"), tr("Set it as default"),
                       tr("Use the button above so Pathwick receives links first."), panel),
               tipCard(QStringLiteral("2"), tr("Choose a fallback"),
                       tr("Pick the browser used when a link does not match any rule."), panel),
               tipCard(QStringLiteral("3"), tr("Add your rules"),
                       tr("Create site or app-based rules to open links in the right browser."), panel)};
    for (QWidget *card : m_cards)
        cards->addWidget(card, 1);
    layout->addLayout(cards);
}

void TipsBanner::setStepsDone(std::array<bool, 3> done)
{
    m_done = done;
    for (size_t i = 0; i < m_cards.size(); ++i) {
        // NumberBadge has no Q_OBJECT, so the search is for a plain QWidget by name. The cast
        // holds as long as nothing but the NumberBadge in a card is named "tipBadge".
        auto *badge = static_cast<NumberBadge *>(m_cards.at(i)->findChild<QWidget *>(QStringLiteral("tipBadge")));
        badge->setDone(done.at(i));
        // An empty text takes the tooltip away again when a step is no longer done.
        badge->setToolTip(done.at(i) ? tr("Done") : QString());
    }
}
