/*
 * Puts the import and export buttons and a message line in one row and carries a click through to
 * its result. A click asks m_chooseFile for a path, hands it to the session that does the file
 * work, and reports through say, which writes the line and has it announced. Import and export
 * share that line, so the later result replaces the earlier one.
 */
#include "settings/RulesFileBar.h"

#include "settings/RuleHistory.h"
#include "settings/StyledLabel.h"
#include "ui/Announcer.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUndoStack>

namespace {

QString askForFile(QWidget *parent, bool save)
{
    const QString filter = RulesFileBar::tr("Rules documents (*.json);;All files (*)");
    // Saving suggests a file name in the home folder; opening only starts there. Both dialogs
    // return an empty string when cancelled.
    if (save)
        return QFileDialog::getSaveFileName(parent, RulesFileBar::tr("Export Rules"),
                                            QDir::home().filePath(QStringLiteral("pathwick-rules.json")), filter);
    return QFileDialog::getOpenFileName(parent, RulesFileBar::tr("Import Rules"), QDir::homePath(), filter);
}

} // namespace

// The session starts without managed rules; setManagedRules hands them over later.
RulesFileBar::RulesFileBar(RulesStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_session(store, nullptr), m_chooseFile(askForFile)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 0);
    m_message = new StyledLabel({}, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, this);
    m_message->setObjectName(QStringLiteral("importMessage"));
    row->addWidget(m_message, 1);
    m_announcer = new Announcer(this);
    m_import = new QPushButton(tr("Import…"), this);
    m_import->setObjectName(QStringLiteral("importRules"));
    m_import->setToolTip(tr("Replace your rules with those of a rules document"));
    row->addWidget(m_import);
    m_export = new QPushButton(tr("Export…"), this);
    m_export->setObjectName(QStringLiteral("exportRules"));
    m_export->setToolTip(tr("Save your rules and settings as a rules document"));
    row->addWidget(m_export);
    connect(m_import, &QPushButton::clicked, this, &RulesFileBar::importRules);
    connect(m_export, &QPushButton::clicked, this, &RulesFileBar::exportRules);
    // The line tells of the last thing done: an undo, a redo or another change makes it stale.
    connect(RuleHistory::of(store).stack(), &QUndoStack::indexChanged, this, &RulesFileBar::clearMessage);
    clearMessage();
}

void RulesFileBar::setManagedRules(const ManagedRules *managed)
{
    m_session.setManagedRules(managed);
}

void RulesFileBar::clearMessage()
{
    m_message->clear();
}

void RulesFileBar::importRules()
{
    const QString path = m_chooseFile(window(), false);
    // After a cancelled dialog the earlier message stays as it was.
    if (path.isEmpty())
        return;
    const RulesFileSession::Result result = m_session.importFile(path);
    // Written once the import has returned: an undo stack index that moves during the import
    // clears the line, and would wipe a message set earlier.
    say(result.done ? result.message : tr("Nothing was imported:\n%1").arg(result.message));
}

void RulesFileBar::exportRules()
{
    const QString path = m_chooseFile(window(), true);
    if (path.isEmpty())
        return;
    // An empty string means the export succeeded; any other text is shown as it came.
    const QString error = m_session.exportFile(path);
    say(error.isEmpty() ? tr("Exported to %1").arg(QDir::toNativeSeparators(path)) : error);
}

void RulesFileBar::say(const QString &text)
{
    m_message->setText(text);
    // The summary appears after the file dialog has closed, where the user's eyes may not be.
    if (!text.isEmpty())
        m_announcer->announce(text);
}
