/*
 * Builds a dialog that edits a rule's list of targets as rows with tick boxes and reads the answer
 * back from those rows. The constructor makes the rows from the detected browsers and sets the
 * ticks; from then on the check states are the only record of the choice, and targets() turns them
 * into a list again. Nothing is saved here: Cancel and Done just close the dialog with a result,
 * leaving the caller to read targets() and preferRunning().
 */
#include "settings/AskAmongDialog.h"

#include "settings/StyledLabel.h"
#include "ui/RuleTitle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBrowserRole = Qt::UserRole;
constexpr int kProfileRole = Qt::UserRole + 1;
constexpr int kPrivateRole = Qt::UserRole + 2;

} // namespace

AskAmongDialog::AskAmongDialog(const QList<BrowserInfo> &browsers, const RuleTarget &own,
                               const std::optional<QList<RuleTarget>> &chosen, bool preferRunning, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("askAmong"));
    setWindowTitle(tr("Ask Among"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    auto *intro = new StyledLabel(tr("When this rule matches a link, the chooser asks which of the ticked browsers opens "
                                     "it. The rule's own browser comes first, and opens the link when there is no one "
                                     "to ask."),
                                  Style::Text::callout, Style::Tone::secondary, StyledLabel::Lines::wrap, this);
    layout->addWidget(intro);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("askAmongTargets"));
    m_list->setAccessibleName(tr("Browsers to ask among"));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    // Holds the chosen targets that have no row yet. A `chosen` that is set wins over `own` even
    // when its list is empty, and an `own` without a browser ticks nothing.
    QList<RuleTarget> ticked = chosen.value_or(own.browserBundleID.isEmpty() ? QList<RuleTarget>() : QList<RuleTarget>{own});
    const auto add = [this, &ticked](const RuleTarget &target, const QString &name) {
        auto *item = new QListWidgetItem(target.privateWindow ? name + QStringLiteral(" · ") + privateWindowMark() : name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(kBrowserRole, target.browserBundleID);
        item->setData(kProfileRole, target.browserProfile);
        item->setData(kPrivateRole, target.privateWindow);
        // Taking the target out while ticking its row leaves in `ticked` just those that no
        // installed browser accounted for.
        item->setCheckState(ticked.removeAll(target) > 0 ? Qt::Checked : Qt::Unchecked);
    };
    for (const BrowserInfo &browser : browsers) {
        // The browser itself comes before its profiles, and each private row right after its
        // ordinary one: a browser with two profiles and a private window gets 3 × 2 = 6 rows.
        QList<RuleTarget> targets{{browser.id}};
        for (const BrowserProfile &profile : browser.profiles)
            targets.append({browser.id, profile.key});
        for (const RuleTarget &target : std::as_const(targets)) {
            const QString name = targetName(target.browserBundleID, target.browserProfile, browsers);
            add(target, name);
            if (browser.hasPrivateWindow)
                add({target.browserBundleID, target.browserProfile, true}, name);
        }
    }
    // Runs over a copy because add() shrinks `ticked`. With X left over twice, the first pass
    // removes both and the second finds none, so X gets one row.
    for (const RuleTarget &missing : QList<RuleTarget>(ticked)) {
        if (ticked.contains(missing))
            add(missing, tr("%1 (not installed)").arg(targetName(missing.browserBundleID, missing.browserProfile, browsers)));
    }

    m_preferRunning = new QCheckBox(tr("Open the one that is already running without asking, when only one is"), this);
    m_preferRunning->setObjectName(QStringLiteral("preferRunning"));
    m_preferRunning->setChecked(preferRunning);
    layout->addWidget(m_preferRunning);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    m_done = new QPushButton(tr("Done"), this);
    m_done->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_done);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the rows are in, so filling them does not run it; the call below sets the
    // first state.
    const auto showState = [this] { m_preferRunning->setEnabled(targets().has_value()); };
    connect(m_list, &QListWidget::itemChanged, this, showState);
    showState();
}

// Follows the rows, not the order of `chosen`: B, A comes back as A, B when A is listed first.
std::optional<QList<RuleTarget>> AskAmongDialog::targets() const
{
    QList<RuleTarget> ticked;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->checkState() == Qt::Checked)
            ticked.append({item->data(kBrowserRole).toString(), item->data(kProfileRole).toString(),
                           item->data(kPrivateRole).toBool()});
    }
    if (ticked.isEmpty())
        return std::nullopt;
    return ticked;
}

// Without a ticked target this is false whatever the box holds, as the disabled box keeps its
// check mark.
bool AskAmongDialog::preferRunning() const
{
    return targets() && m_preferRunning->isChecked();
}
