#include "settings/SettingsView.h"

#include "settings/LinksSection.h"
#include "settings/PreferencesPage.h"
#include "settings/RecentLinksPage.h"
#include "settings/RuleHistory.h"
#include "settings/BundlePicker.h"
#include "settings/ManagedRulesSection.h"
#include "settings/RulesFileBar.h"
#include "settings/ProminentButton.h"
#include "settings/RuleEditorView.h"
#include "settings/RulesListView.h"
#include "settings/SegmentedControl.h"
#include "settings/SettingsFooter.h"
#include "settings/SettingsViewState.h"
#include "settings/StyledLabel.h"
#include "settings/TestLinkPanel.h"
#include "settings/TipsBanner.h"
#include "settings/UndoBar.h"
#include "storage/ManagedRules.h"
#include "storage/PreviousDefault.h"
#include "storage/RulesStore.h"
#include "ui/Divider.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// A window-modal dialog around the rule editor. Escape cancels it, as Ctrl+Escape does. It is
// always the size of its content, which grows and shrinks as notes and errors come and go, so
// it has nothing to resize or maximise.
class EditorSheet : public QDialog {
public:
    // CustomizeWindowHint drops the default title bar controls, so only the title and the close
    // button named here are asked for.
    EditorSheet(RuleEditorView *editor, QWidget *parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint)
    {
        setWindowModality(Qt::WindowModal);
        setWindowTitle(editor->titleText());
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Ties the dialog to its layout's size hint, so it is resized whenever the editor's hint
        // changes.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // The editor is created without a parent. From here the dialog owns it, and deleting the
        // sheet deletes the editor too.
        editor->setParent(this);
        layout->addWidget(editor);
        // Every dismissal ends as accepted, which does no harm because the finished handler in
        // presentSheet() ignores the result code and looks at the number of rules instead.
        connect(editor, &RuleEditorView::dismiss, this, &QDialog::accept);
    }
};

} // namespace

SettingsView::SettingsView(RulesStore &store, BrowserDetector &detector,
                           InstalledAppDetector &appDetector, PreviousDefault &defaultBrowser,
                           Autostart &autostart, QWidget *parent)
    : SettingsView(store, detector, appDetector, defaultBrowser, autostart, std::nullopt, parent)
{
}

SettingsView::SettingsView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector,
                           PreviousDefault &defaultBrowser, Autostart &autostart,
                           std::optional<RecentLinksAccess> recent, QWidget *parent)
    : QWidget(parent), m_store(store), m_detector(detector), m_appDetector(appDetector),
      m_previousDefault(defaultBrowser), m_state(new SettingsViewState(this))
{
    // The manual page, which the desktop's help viewer shows; a web address would come back to
    // Pathwick itself.
    m_openHelp = [] { QDesktopServices::openUrl(QUrl(QStringLiteral("man:pathwick(1)"))); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = buildToolbar();
    layout->addWidget(m_toolbar);
    m_pageOrder = recent ? QList<Page>{Page::rules, Page::recentLinks, Page::preferences}
                         : QList<Page>{Page::rules, Page::preferences};
    QStringList pageNames;
    for (const Page page : std::as_const(m_pageOrder))
        pageNames << (page == Page::rules ? tr("Rules") : page == Page::recentLinks ? tr("Recent Links") : tr("Preferences"));
    m_pageSwitch = new SegmentedControl(pageNames, this);
    m_pageSwitch->setObjectName(QStringLiteral("pageSwitch"));
    m_pageSwitch->setAccessibleName(tr("Page"));
    layout->addWidget(m_pageSwitch, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(new Divider(Qt::Horizontal, this));

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildRulesPage());
    m_preferences = new PreferencesPage(store, detector, autostart);
    m_preferences->setObjectName(QStringLiteral("preferences"));
    auto *preferencesScroller = new QScrollArea(m_pages);
    preferencesScroller->setFrameShape(QFrame::NoFrame);
    preferencesScroller->setWidgetResizable(true);
    preferencesScroller->viewport()->setAutoFillBackground(false);
    preferencesScroller->setWidget(m_preferences);
    m_pages->addWidget(preferencesScroller);
    if (recent) {
        m_recentLinks = new RecentLinksPage(recent->links, store, detector, appDetector, m_pages);
        m_recentLinks->setObjectName(QStringLiteral("recentLinks"));
        m_pages->addWidget(m_recentLinks);
        connect(m_recentLinks, &RecentLinksPage::openAgain, this, recent->openAgain);
        connect(m_recentLinks, &RecentLinksPage::makeRule, this, [this](const Rule &draft) {
            showPage(Page::rules);
            m_state->addRuleFrom(draft);
        });
        connect(m_recentLinks, &RecentLinksPage::testLink, this, [this](const QString &link, const QString &source) {
            showPage(Page::rules);
            m_testLink->test(link, source);
        });
    }
    layout->addWidget(m_pages, 1);
    connect(m_pageSwitch, &SegmentedControl::activated, this,
            [this](int index) { showPage(m_pageOrder.value(index, Page::rules)); });

    connect(&store, &RulesStore::rulesChanged, this, &SettingsView::showContent);
    connect(&store, &RulesStore::rulesChanged, this, &SettingsView::forgetGoneRules);
    addHistoryKeys();
    addKeys();
    for (auto changed : {&RulesStore::showTipsEnabledChanged, &RulesStore::rulesChanged,
                         &RulesStore::fallbackBrowserIDChanged, &RulesStore::fallbackAskChanged})
        connect(&store, changed, this, &SettingsView::showSteps);
    connect(&defaultBrowser, &PreviousDefault::defaultStateChanged, this, &SettingsView::showSteps);
    connect(m_state, &SettingsViewState::showingAddRuleChanged, this, &SettingsView::presentSheet);
    connect(m_state, &SettingsViewState::editingRuleChanged, this, &SettingsView::presentSheet);
    showSteps();
    showContent();
}

SettingsView::~SettingsView() = default;

QWidget *SettingsView::buildRulesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("rulesPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tipsBanner = new TipsBanner(m_store, page);
    m_tipsBanner->setObjectName(QStringLiteral("tipsBanner"));
    layout->addWidget(m_tipsBanner);

    m_search = new SearchField(page);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(tr("Search rules by name, pattern, browser or app"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search Rules"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 8, 10, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    // Import… and Export… belong to the list as a whole: under its search, above the rules, and
    // made before the list so that Tab reaches them in that order.
    m_rulesFile = new RulesFileBar(m_store, page);
    m_rulesFile->setObjectName(QStringLiteral("rulesFile"));
    layout->addWidget(m_rulesFile);

    m_content = new QStackedWidget(page);
    m_emptyState = buildEmptyState();
    // In a short window the empty state gives way and scrolls, so that the header and the
    // banner keep the height their wrapped texts need.
    auto *emptyScroller = new QScrollArea(m_content);
    emptyScroller->setFrameShape(QFrame::NoFrame);
    emptyScroller->setWidgetResizable(true);
    emptyScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    emptyScroller->viewport()->setAutoFillBackground(false);
    emptyScroller->setWidget(m_emptyState);
    m_content->addWidget(emptyScroller);
    m_rulesList = new RulesListView(m_store, m_detector, m_appDetector, *m_state, m_content);
    m_rulesList->setObjectName(QStringLiteral("rulesList"));
    connect(m_search, &QLineEdit::textChanged, m_rulesList, &RulesListView::setSearch);
    // Down from the search field goes on to the rules it found.
    connect(m_search, &SearchField::downPressed, this, [this] {
        m_rulesList->setFocus(Qt::TabFocusReason);
        if (!m_rulesList->shownPositions().isEmpty() && !m_state->selectedRuleID())
            m_state->setSelectedRuleID(m_store.rules().at(m_rulesList->shownPositions().constFirst()).id);
    });
    m_content->addWidget(m_rulesList);
    layout->addWidget(m_content, 1);

    layout->addWidget(new Divider(Qt::Horizontal, page));
    m_testLink = new TestLinkPanel(m_store, m_detector, m_appDetector, page);
    layout->addWidget(m_testLink);
    // The rule that decides the link under test is the one selected, in view.
    connect(m_testLink, &TestLinkPanel::ruleDecides, this, [this](const QUuid &id) {
        m_state->setSelectedRuleID(id);
        m_rulesList->scrollToRule(id);
    });

    m_footer = new SettingsFooter(m_store, *m_state, page);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_undoBar = new UndoBar(RuleHistory::of(m_store), m_footer);
    m_undoBar->setObjectName(QStringLiteral("undoBar"));
    m_footer->actions()->addWidget(m_undoBar, 1);
    layout->addWidget(m_footer);
    return page;
}

void SettingsView::addKeys()
{
    // The standard keys of a settings window, for as long as the focus is anywhere in it; a text
    // field with the focus keeps the keys it edits with.
    auto add = [this](const QString &text, QList<QKeySequence> keys, auto action) {
        auto *item = new QAction(text, this);
        item->setShortcuts(keys);
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(item, &QAction::triggered, this, action);
        addAction(item);
        return item;
    };
    add(tr("New Rule"), {QKeySequence::New}, [this] { m_state->setShowingAddRule(true); });
    add(tr("Find"), {QKeySequence::Find}, [this] {
        showPage(Page::rules);
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    // Ctrl+W on every desktop, whatever else the platform names for closing.
    QList<QKeySequence> closing = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        if (!closing.contains(keys))
            closing.append(keys);
    }
    add(tr("Close"), closing, [this] { window()->close(); });
    add(tr("Remove"), {QKeySequence::Delete}, [this] {
        if (page() == Page::rules)
            removeSelectedRule(m_store, *m_state);
    });
    add(tr("Help"), {QKeySequence::HelpContents}, [this] { m_openHelp(); });
}

void SettingsView::setHelpOpener(std::function<void()> open)
{
    m_openHelp = std::move(open);
}

void SettingsView::addHistoryKeys()
{
    // The window's own history of the rules; a text field with the focus keeps Ctrl+Z for its
    // own text, and the editor is a window of its own.
    QUndoStack *stack = RuleHistory::of(m_store).stack();
    m_undo = stack->createUndoAction(this, tr("Undo"));
    m_undo->setShortcuts({QKeySequence::Undo});
    m_redo = stack->createRedoAction(this, tr("Redo"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *action : {m_undo, m_redo}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

void SettingsView::forgetGoneRules()
{
    // A rule taken away by an undo, or by another program, is no longer selected.
    QList<QUuid> kept;
    for (const QUuid &id : m_state->selectedRuleIDs()) {
        if (std::any_of(m_store.rules().begin(), m_store.rules().end(), [&](const Rule &rule) { return rule.id == id; }))
            kept.append(id);
    }
    if (kept.size() == m_state->selectedRuleIDs().size())
        return;
    const std::optional<QUuid> current = m_state->selectedRuleID();
    m_state->setSelection(kept, current && kept.contains(*current) ? current : std::nullopt);
}

SettingsView::Page SettingsView::page() const
{
    // The stack holds them in the order of the enumeration.
    return Page(m_pages->currentIndex());
}

void SettingsView::showPage(Page page)
{
    if (!m_pageOrder.contains(page))
        return;
    m_pages->setCurrentIndex(int(page));
    m_pageSwitch->setCurrentIndex(int(m_pageOrder.indexOf(page)));
}

LinksSection *SettingsView::linksSection() const
{
    return m_preferences->linksSection();
}

void SettingsView::showSteps()
{
    // A fallback an administrator set is chosen for the user.
    const RulesDocument *locked = m_managed ? &m_managed->document() : nullptr;
    const bool fallbackChosen = !m_store.fallbackBrowserID().isEmpty() || m_store.fallbackAsk()
                             || (locked && (locked->fallback || locked->fallbackAsk.value_or(false)));
    const std::array<bool, 3> done{m_previousDefault.isPathwickDefault().value_or(false), fallbackChosen,
                                   !m_store.rules().isEmpty()};
    m_tipsBanner->setStepsDone(done);
    // Once every step is done the banner has nothing left to say.
    const bool allDone = std::all_of(done.begin(), done.end(), [](bool each) { return each; });
    m_tipsBanner->setVisible(m_store.showTipsEnabled() && !allDone);
    updateGeometry();
}

namespace {

int leastHeightOf(const QWidget *widget, int width)
{
    if (widget->isHidden())
        return 0;
    const int least = widget->minimumSizeHint().height();
    return widget->hasHeightForWidth() ? std::max(least, widget->heightForWidth(width)) : least;
}

} // namespace

int SettingsView::leastHeight(int width) const
{
    // Everything but the pages is one column at the window's width.
    int height = 0;
    auto *column = static_cast<QVBoxLayout *>(layout());
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        if (item->widget() == m_pages)
            continue;
        height += item->widget() ? leastHeightOf(item->widget(), width) : item->minimumSize().height();
    }
    const int rulesPage = leastHeightOf(m_tipsBanner, width) + m_search->minimumSizeHint().height() + 8
                        + m_content->minimumSizeHint().height() + leastHeightOf(m_testLink, width)
                        + m_footer->minimumSizeHint().height() + leastHeightOf(m_rulesFile, width)
                        + (m_managedSection ? leastHeightOf(m_managedSection, width) : 0);
    return height + std::max(rulesPage, m_preferences->minimumSizeHint().height());
}

void SettingsView::setManagedRules(const ManagedRules &managed)
{
    if (m_managedSection)
        return;
    m_managed = &managed;
    m_rulesFile->setManagedRules(&managed);
    m_managedSection = new ManagedRulesSection(managed, m_store, m_detector, m_appDetector, m_content->parentWidget());
    m_managedSection->setObjectName(QStringLiteral("managedRules"));
    // On the rules page, above the user's rules.
    auto *column = static_cast<QVBoxLayout *>(m_content->parentWidget()->layout());
    column->insertWidget(column->indexOf(m_content), m_managedSection);
    m_preferences->setManagedRules(managed);
    connect(&managed, &ManagedRules::changed, this, [this] {
        showSteps();
        updateGeometry();
    });
    showSteps();
}

QSize SettingsView::minimumSizeHint() const
{
    // Never below 520 x 400, whatever the font; larger where the content needs it.
    const QSize least = QWidget::minimumSizeHint().expandedTo(QSize(520, 400));
    return {least.width(), std::max(least.height(), leastHeight(std::max(width(), least.width())))};
}

void SettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

QSize SettingsView::sizeHint() const
{
    // As wide as forty lines of the current font are high, whatever the settings show, so
    // that the width does not jump when one of them changes; taller than the least height at
    // that width by the rows the list would like to show beyond its five.
    const QSize least = minimumSizeHint();
    const int width = std::max(least.width(), fontMetrics().height() * 40);
    const int moreRows = RulesListView::preferredRows - RulesListView::leastRows;
    return {width, leastHeight(width) + moreRows * m_rulesList->rowPitch()};
}

QWidget *SettingsView::buildToolbar()
{
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(16, 12, 16, 12);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *credit = new StyledLabel(tr("Pathwick by Zorvet"), Style::Text::headline, Style::Tone::primary,
                                   StyledLabel::Lines::one, toolbar);
    auto *heading = new StyledLabel(tr("Routing Rules"), Style::Text::subheadline, Style::Tone::primary,
                                    StyledLabel::Lines::one, toolbar);
    heading->setWeight(QFont::DemiBold);
    // The titles are never cut: the window is at least as wide as they need.
    for (StyledLabel *title : {credit, heading}) {
        title->setMinimumWidth(title->sizeHint().width());
        texts->addWidget(title);
    }
    texts->addWidget(new StyledLabel(tr("Rules are checked top-to-bottom. First match wins. "
                                        "Double-click to edit, drag the handle to reorder."),
                                     Style::Text::caption, Style::Tone::secondary,
                                     StyledLabel::Lines::wrap, toolbar));
    row->addLayout(texts, 1);

    // The two buttons stand one above the other, and the default-browser button is as wide as
    // the longer of its two captions, so that neither the offer to restore nor the answer of
    // the desktop changes the width the header needs.
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    m_defaultBrowser = new ProminentButton(defaultBrowserText(true), toolbar);
    m_defaultBrowser->setSymbol(Symbol::checkmark);
    const int widest = m_defaultBrowser->sizeHint().width();
    m_defaultBrowser->setSymbol(std::nullopt);
    m_defaultBrowser->setText(defaultBrowserText(false));
    m_defaultBrowser->setMinimumWidth(std::max(widest, m_defaultBrowser->sizeHint().width()));
    connect(m_defaultBrowser, &QPushButton::clicked, this, [this] {
        m_startAtLoginWhenDefault = true;
        m_previousDefault.makePathwickDefault();
    });
    buttons->addWidget(m_defaultBrowser);
    m_restoreDefault = new QPushButton(toolbar);
    m_restoreDefault->setObjectName(QStringLiteral("restoreDefault"));
    connect(m_restoreDefault, &QPushButton::clicked, this, &SettingsView::restorePreviousDefault);
    buttons->addWidget(m_restoreDefault);
    row->addLayout(buttons);
    row->setAlignment(buttons, Qt::AlignVCenter);
    connect(&m_previousDefault, &PreviousDefault::recordChanged, this, &SettingsView::showRestoreOffer);
    connect(&m_previousDefault, &PreviousDefault::defaultStateChanged, this, &SettingsView::showDefaultState);
    showRestoreOffer();
    return toolbar;
}

QPushButton *SettingsView::defaultBrowserButton() const
{
    return m_defaultBrowser;
}

QString restoreDefaultText(const QString &browserName)
{
    return SettingsView::tr("Restore %1 as Default").arg(browserName);
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showRestoreOffer();
    m_preferences->showStartAtLogin();
    m_previousDefault.checkPathwickDefault();
    // The window opens on the rules, not on the button that changes the desktop's default
    // browser, so that a stray Space or Return there changes nothing.
    QWidget *focused = window()->focusWidget();
    if (!focused || focused == m_defaultBrowser || focused == m_restoreDefault) {
        if (m_store.rules().isEmpty())
            m_addFirstRule->setFocus(Qt::OtherFocusReason);
        else
            m_rulesList->setFocus(Qt::OtherFocusReason);
    }
}

void SettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_rulesFile->clearMessage();
}

QString defaultBrowserText(bool pathwickIsDefault)
{
    return pathwickIsDefault ? SettingsView::tr("Pathwick Is Your Default Browser")
                             : SettingsView::tr("Set as Default Browser");
}

void SettingsView::showDefaultState()
{
    // Until the first answer, the button offers what it does.
    const bool isDefault = m_previousDefault.isPathwickDefault().value_or(false);
    m_defaultBrowser->setText(defaultBrowserText(isDefault));
    m_defaultBrowser->setSymbol(isDefault ? std::optional(Symbol::checkmark) : std::nullopt);
    m_defaultBrowser->setEnabled(!isDefault);
    // A default browser that is not running loses the links whose senders quit before it has
    // started, so becoming the default also starts Pathwick at login; the user may switch it off.
    if (isDefault && std::exchange(m_startAtLoginWhenDefault, false))
        m_preferences->startAtLoginForDefault();
}

// The button shows only while a previous browser's name is on record. Without one its old text
// stays, unseen, until the next name replaces it.
void SettingsView::showRestoreOffer()
{
    const std::optional<QString> name = m_previousDefault.recordedName();
    if (name)
        m_restoreDefault->setText(restoreDefaultText(*name));
    m_restoreDefault->setVisible(name.has_value());
}

void SettingsView::restorePreviousDefault()
{
    // The answer may come after this view is gone. The guarded pointer is null by then, and the
    // callback does nothing.
    QPointer<SettingsView> self(this);
    m_previousDefault.restore([self](const QString &error) {
        if (self && !error.isEmpty())
            QMessageBox::warning(self, tr("Restore Default Browser"), error);
    });
}

// Made without a parent because the constructor hands it to the scroll area, which takes
// ownership.
QWidget *SettingsView::buildEmptyState()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(14);
    // This stretch and the equal one at the end centre the column vertically.
    column->addStretch(1);
    column->addWidget(new StyledLabel(Symbol::arrowTriangleBranch, 42, Style::Tone::tertiary, empty), 0,
                      Qt::AlignHCenter);
    auto *title = new StyledLabel(tr("No routing rules yet"), Style::Text::headline, Style::Tone::primary,
                                  StyledLabel::Lines::one, empty);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *hint = new StyledLabel(tr("Add a URL rule to send matching links to a specific browser.\n"
                                    "Add an app rule to route all links opened by a specific app."),
                                 Style::Text::callout, Style::Tone::secondary, StyledLabel::Lines::wrap,
                                 empty);
    hint->setAlignment(Qt::AlignCenter);
    // Added without a layout alignment, unlike its neighbours, so that it gets the column's full
    // width to wrap in; the text itself is centred by the label.
    column->addWidget(hint);
    m_addFirstRule = new ProminentButton(tr("Add Your First Rule"), empty);
    connect(m_addFirstRule, &QPushButton::clicked, this,
            [this] { m_state->setShowingAddRule(true); });
    column->addWidget(m_addFirstRule, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

void SettingsView::showContent()
{
    m_content->setCurrentIndex(m_store.rules().isEmpty() ? 0 : 1);
}

QDialog *SettingsView::sheet() const
{
    return m_sheet;
}

// Looks the editor up among the sheet's children, so there is no second pointer to keep in step;
// null while no sheet is open.
RuleEditorView *SettingsView::sheetEditor() const
{
    return m_sheet ? m_sheet->findChild<RuleEditorView *>() : nullptr;
}

void SettingsView::presentSheet()
{
    const bool adding = m_state->showingAddRule();
    const std::optional<Rule> editing = m_state->editingRule();
    if (m_sheet || (!adding && !editing))
        return;
    auto *editor = new RuleEditorView(adding ? std::nullopt : editing, m_store, m_detector,
                                      m_appDetector);
    if (adding && m_state->addDraft())
        editor->startFrom(*m_state->addDraft());
    auto *sheet = new EditorSheet(editor, this);
    m_sheet = sheet;
    const qsizetype rulesBefore = m_store.rules().size();
    // However the sheet goes (saved, cancelled, closed by the window manager), the binding
    // that opened it is reset.
    connect(sheet, &QDialog::finished, this, [this, sheet, adding, rulesBefore] {
        sheet->deleteLater();
        m_sheet = nullptr;
        if (adding)
            m_state->setShowingAddRule(false);
        else
            m_state->setEditingRule(std::nullopt);
        // A rule just added is the one the user wants to see, at the end of a list that may be long.
        if (adding && m_store.rules().size() > rulesBefore) {
            const QUuid added = m_store.rules().constLast().id;
            m_state->setSelectedRuleID(added);
            m_rulesList->scrollToRule(added);
        }
    });
    sheet->open();
}

bool SearchField::event(QEvent *event)
{
    // Escape clears a search first, and only an empty field lets the window have it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !text().isEmpty()) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        Q_EMIT downPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
