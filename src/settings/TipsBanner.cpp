/*
 * Builds the getting-started banner: an intro with a "Hide" button above a row of three numbered
 * cards. The constructor assembles everything once, and tipCard() makes each card from a badge, a
 * title and a detail text. The only later activity is the click on "Hide", which goes to the store
 * rather than to the banner. The store is held by reference in that handler, so it must outlive
 * the banner.
 */
#include "settings/TipsBanner.h"

#include "settings/RoundedPanel.h"
#include "settings/StyledLabel.h"
#include "storage/RulesStore.h"
#include "ui/PaletteFollower.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The number in a circle of the accent colour.
class NumberBadge : public QWidget {
public:
    NumberBadge(const QString &number, QWidget *parent) : QWidget(parent), m_number(number)
    {
        setFixedSize(20, 20);
        QFont f = Style::font(Style::Text::caption);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Style::withAlpha(Style::color(Style::Tone::accent, palette()), 0.85));
        // The ellipse fills the widget's rectangle, and is a circle only because the constructor
        // fixes the size to a square.
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Style::withAlpha(Qt::white, 0.9));
        painter.drawText(rect(), Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
};

} // namespace

QWidget *tipCard(const QString &number, const QString &title, const QString &detail,
                 QWidget *parent)
{
    // Badge and labels get the card as their parent, so deleting the card deletes them too.
    auto *card = new RoundedPanel(10, 0.03, 0.05, parent);
    card->setObjectName(QStringLiteral("tipCard"));
    // The three cards share the row's width equally, whatever their texts.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new NumberBadge(number, card));
    auto *titleLabel =
        new StyledLabel(title, Style::Text::subheadline, Style::Tone::primary, StyledLabel::Lines::wrap, card);
    titleLabel->setWeight(QFont::DemiBold);
    // The stretch gives the title all the width beside the fixed badge, and a long title wraps
    // there instead of widening the card.
    heading->addWidget(titleLabel, 1);
    layout->addLayout(heading);

    auto *detailLabel =
        new StyledLabel(detail, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, card);
    detailLabel->setObjectName(QStringLiteral("tipDetail"));
    detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(detailLabel);
    // Takes up spare height, so in a card stretched to match a taller neighbour the heading and
    // detail stay together at the top.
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
    // The stretch lets the intro take the free width, which pushes "Hide" to the right edge.
    header->addLayout(intro, 1);
    m_hide = new QPushButton(tr("Hide"), panel);
    m_hide->setFlat(true);
    m_hide->setCursor(Qt::PointingHandCursor);
    m_hide->setFont(Style::font(Style::Text::caption));
    m_hide->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; }"));
    new PaletteFollower(m_hide, [](QPalette &own, const QPalette &inherited) {
        // Set without a colour group, the colour applies to the active, inactive and disabled
        // groups alike.
        own.setColor(QPalette::ButtonText, Style::color(Style::Tone::secondary, inherited));
    });
    connect(m_hide, &QPushButton::clicked, this, [&store] {
        // The value is assigned before the save is requested, so the save can include it. The
        // handler does not hide the banner itself; that is left to whoever follows the setting.
        store.setShowTipsEnabled(false);
        store.requestSave();
    });
    // Keeps the button beside the headline; without the alignment it would be centred against the
    // whole intro.
    header->addWidget(m_hide, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    // Equal stretch factors, together with the cards' ignored width hints, split the row evenly:
    // 624 pixels less two gaps of 12 leave 200 for each card.
    cards->addWidget(tipCard(QStringLiteral("1"), tr("Set it as default"),
                             tr("Use the button above so Pathwick receives links first."), panel), 1);
    cards->addWidget(tipCard(QStringLiteral("2"), tr("Choose a fallback"),
                             tr("Pick the browser used when a link does not match any rule."),
                             panel), 1);
    cards->addWidget(tipCard(QStringLiteral("3"), tr("Add your rules"),
                             tr("Create site or app-based rules to open links in the right browser."),
                             panel), 1);
    layout->addLayout(cards);
}
