/*
 * Shows the text of the latest recorded step with an Undo button, and hides it again after a set
 * time. The history's `recorded` signal leads to showStep, which fills the label and starts the
 * timer; the close button, the timer and Undo all end in hide(). The label's text doubles as
 * state, as it is compared with the stack's undo text to tell whether the note is still current.
 */
#include "settings/UndoBar.h"

#include "settings/RuleHistory.h"
#include "settings/StyledLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

UndoBar::UndoBar(RuleHistory &history, QWidget *parent) : QWidget(parent), m_stack(history.stack())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_message = new StyledLabel({}, Style::Text::callout, Style::Tone::secondary, StyledLabel::Lines::one, this);
    m_message->setObjectName(QStringLiteral("undoMessage"));
    layout->addWidget(m_message, 1);
    m_undo = new QPushButton(tr("Undo"), this);
    m_undo->setObjectName(QStringLiteral("undoButton"));
    m_undo->setToolTip(tr("Undo the last change (Ctrl+Z)"));
    layout->addWidget(m_undo);
    auto *close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setText(QStringLiteral("×"));
    close->setToolTip(tr("Dismiss"));
    close->setAccessibleName(tr("Dismiss"));
    layout->addWidget(close);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(shownMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_undo, &QPushButton::clicked, this, [this] {
        m_stack->undo();
        hide();
    });
    connect(&history, &RuleHistory::recorded, this, &UndoBar::showStep);
    // An undo or redo made some other way leaves the note telling of a step no longer last.
    connect(m_stack, &QUndoStack::indexChanged, this, [this] {
        if (m_stack->undoText() != m_message->text())
            hide();
    });
    // Hidden explicitly, so that showing the parent does not bring up an empty bar.
    hide();
}

void UndoBar::showStep(const QString &text)
{
    m_message->setText(text);
    show();
    // Starting a running timer begins it anew: a second step 5 s after the first keeps the bar up
    // until 13 s.
    m_timer->start();
}
