/*
 * Builds the sheet that adds or edits one rule and keeps its widgets in step with a single
 * RuleEditorState. Control runs in a loop: a field, picker or switch writes to m_state, then
 * refresh() reads the state back and sets the notes, the status line and the Save button.
 * prefill() replaces the whole state, from the given rule or a draft, and needs the widgets to
 * exist. save() turns the state into a Rule and hands it to the store inside a RuleHistory change,
 * so that it can be undone; save() and cancel() both end with dismiss().
 */
#include "settings/RuleEditorView.h"

#include "settings/AskAmongDialog.h"
#include "settings/BundlePicker.h"
#include "settings/ProminentButton.h"
#include "settings/RuleHistory.h"
#include "settings/SegmentedControl.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "detectors/BrowserDetector.h"
#include "storage/RulesStore.h"
#include "ui/Divider.h"
#include "ui/RuleTitle.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPickerWidth = 210;
constexpr int kEditorWidth = 440;
constexpr int kPatternMinLines = 3;
constexpr int kPatternMaxLines = 10;

// As tall as its text, from three lines up to ten; beyond that it scrolls. The sheet's height
// follows it.
class PatternEdit : public QPlainTextEdit {
public:
    explicit PatternEdit(QWidget *parent) : QPlainTextEdit(parent)
    {
        // With a fixed height policy the layout gives exactly sizeHint(), so a change of text has
        // to announce a new hint through updateGeometry().
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QPlainTextEdit::textChanged, this, &QWidget::updateGeometry);
    }

    // Counts lines as they are wrapped on screen, not paragraphs; a block that has no layout lines
    // yet counts as one. With a line spacing of 17, one line is clamped to 3 and gives 3 * 17 + 4
    // = 55, while twelve lines are clamped to 10 and give 174.
    QSize sizeHint() const override
    {
        int lines = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
        lines = std::clamp(lines, kPatternMinLines, kPatternMaxLines);
        return {QPlainTextEdit::sizeHint().width(), fontMetrics().lineSpacing() * lines + 4};
    }
    // The text puts no lower bound on the sheet's width, but the height is held at the hint.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // A new width wraps the lines anew.
        updateGeometry();
    }
};

// The pattern editor's frame: the text background in a rounded rectangle with a faint outline.
class EditorFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen one unit wide is centred on its path, so the rectangle is moved in by half a unit.
        // For a widget 100 wide the path runs from 0.5 to 99.5 and the stroke fills 0 to 1 and 99
        // to 100, with nothing cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Style::withAlpha(Style::color(Style::Tone::secondary, palette()), 0.25), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(r, 6, 6);
    }
};

// As wide as the design at the default font, wider when the font needs it for the names and icons.
void fitPicker(QComboBox *picker)
{
    // Has to come before the next line, since the minimum length enters into sizeHint(). A hint of
    // 180 then gives the fixed width 210, a hint of 260 gives 260.
    picker->setMinimumContentsLength(16);
    picker->setFixedWidth(std::max(kPickerWidth, picker->sizeHint().width()));
}

StyledLabel *caption(const QString &text, QWidget *parent)
{
    auto *label =
        new StyledLabel(text, Style::Text::body, Style::Tone::secondary, StyledLabel::Lines::one, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A caption is never cut: the sheet grows instead.
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

} // namespace

// The rule given here is kept unchanged in m_rule: whether it is there decides between editing and
// adding, and save() needs it to build the rule it writes.
RuleEditorView::RuleEditorView(std::optional<Rule> rule, RulesStore &store,
                               BrowserDetector &detector, InstalledAppDetector &appDetector,
                               QWidget *parent)
    : QWidget(parent), m_rule(std::move(rule)), m_store(store), m_detector(detector),
      m_appDetector(appDetector)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    // Nested rows would otherwise inherit the sheet's 20 points between its parts.
    constexpr int defaultSpacing = 8;
    auto *header = new QHBoxLayout;
    header->setSpacing(defaultSpacing);
    const int iconSize = QFontMetrics(Style::font(Style::Text::title2)).height();
    header->addWidget(new StyledLabel(isEditing() ? Symbol::pencilCircleFill
                                                  : Symbol::plusCircleFill,
                                      iconSize, Style::Tone::blue, this));
    m_title = new StyledLabel(editorTitle(isEditing()), Style::Text::headline, Style::Tone::primary,
                              StyledLabel::Lines::one, this);
    header->addWidget(m_title, 1);
    layout->addLayout(header);

    layout->addWidget(buildForm());

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(defaultSpacing);
    buttons->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_save = new ProminentButton(saveButtonText(isEditing()), this);
    // Plain Return belongs to the fields; only the shortcuts below save or cancel.
    for (QPushButton *button : {m_cancel, m_save}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    const auto keys = [](std::initializer_list<QKeyCombination> combinations) {
        QStringList names;
        for (const QKeyCombination &keys : combinations)
            names << QKeySequence(keys).toString(QKeySequence::NativeText);
        return names.join(tr(" or "));
    };
    m_cancel->setToolTip(tr("Cancel (%1)").arg(keys({QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_Escape})));
    m_save->setToolTip(tr("%1 (%2)").arg(saveButtonText(isEditing()), keys({Qt::CTRL | Qt::Key_Return})));
    connect(m_cancel, &QPushButton::clicked, this, &RuleEditorView::cancel);
    connect(m_save, &QPushButton::clicked, this, &RuleEditorView::save);
    // Binds a key to a member function or a lambda. The context limits it to times when the focus
    // is in this view or a child of it.
    auto shortcut = [this](QKeySequence keys, auto action) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), &RuleEditorView::cancel);
    // A shortcut does not pass through the button, so the button's disabled state would not stop
    // it, and save() does not check for itself.
    auto saveIfAllowed = [this] {
        if (!isSaveDisabled())
            save();
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), saveIfAllowed);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), saveIfAllowed);

    // Comes last because prefill() ends in refresh(), which writes to the form's widgets and to
    // m_save. For the same reason no handler of the form may run before the buttons are made.
    prefill(m_rule);
}

void RuleEditorView::startFrom(const Rule &draft)
{
    // A rule being edited is left alone. When adding, the draft replaces everything entered so
    // far, but m_rule stays empty, so save() still adds a rule and does not update one.
    if (!isEditing())
        prefill(draft);
}

void RuleEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The name is optional; the pattern is what a rule is made of, so the editor opens there.
    if (!m_focusedOnce) {
        // The event comes again each time the widget is shown anew; the flag leaves the focus
        // where the user put it on those later times.
        m_focusedOnce = true;
        m_pattern->setFocus(Qt::OtherFocusReason);
    }
}

QSize RuleEditorView::sizeHint() const
{
    // As wide as the design when everything fits, wider when the fonts need it; as tall as the
    // content at that width.
    const int width = std::max(kEditorWidth, minimumSizeHint().width());
    // Notes wrap, so the height is asked for at the very width returned with it. A minimum of 400
    // gives the width 440, one of 500 gives 500.
    return {width, heightForWidth(width)};
}

// Creates the rows from top to bottom and connects their signals, but leaves the values to
// prefill(). The handlers of the fields follow one pattern: store the value in m_state, then call
// refresh().
QWidget *RuleEditorView::buildForm()
{
    auto *form = new QWidget(this);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto divider = [&] { grid->addWidget(new Divider(Qt::Horizontal, form), row++, 0, 1, 2); };
    // Captions sit on the first line of their row's content.
    // The caption names its control for screen readers, as its buddy.
    auto addRow = [&](const QString &text, QWidget *content, bool tall = false, QWidget *control = nullptr) {
        StyledLabel *label = caption(text, form);
        label->setBuddy(control ? control : content);
        // Qt finds a buddy's name only beside it; a control further in is named here.
        if (control && control->parentWidget() != form)
            control->setAccessibleName(text);
        // The label is placed without moving `row` on; the content beside it does that.
        grid->addWidget(label, row, 0, tall ? Qt::AlignRight | Qt::AlignTop
                                            : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(content, row++, 1);
        return label;
    };

    m_name = new QLineEdit(form);
    m_name->setPlaceholderText(tr("Optional label"));
    // The style's own placeholder colour is fainter than text can be and still be read.
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::PlaceholderText, Style::color(Style::Tone::secondary, namePalette));
    m_name->setPalette(namePalette);
    // textEdited is sent for the user's typing only, not for setText(), so filling in the field
    // does not come back here.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.name = text;
        refresh();
    });
    addRow(tr("Name:"), m_name);
    divider();

    auto *fromApp = new QWidget(form);
    auto *fromAppLayout = new QVBoxLayout(fromApp);
    fromAppLayout->setContentsMargins(0, 0, 0, 0);
    fromAppLayout->setSpacing(4);
    m_appPicker = new AppPicker(m_appDetector, tr("Any app"),
                                bindingTo(&RuleEditorState::sourceAppBundleID), fromApp);
    fitPicker(m_appPicker);
    fromAppLayout->addWidget(m_appPicker);
    m_appNote = new StyledLabel(tr("Rule only fires when a URL is opened by this app."),
                                Style::Text::caption, Style::Tone::purple, StyledLabel::Lines::wrap,
                                fromApp);
    fromAppLayout->addWidget(m_appNote);
    StyledLabel *fromAppCaption = addRow(tr("From app:"), fromApp, true, m_appPicker);
    // The row grows taller than the picker when the note shows. A caption of the picker's height,
    // with its text centred in it, stays level with the picker.
    fromAppCaption->setFixedHeight(m_appPicker->sizeHint().height());
    divider();

    QStringList segments;
    // The segments follow the order of allMatchTypes; the handler below and prefill() rely on it
    // to turn an index into a type and back.
    for (Rule::MatchType type : Rule::allMatchTypes)
        segments.append(matchTypeName(type));
    m_match = new SegmentedControl(segments, form);
    connect(m_match, &SegmentedControl::activated, this,
            [this](int index) { setMatchType(Rule::allMatchTypes.at(index)); });
    addRow(tr("Match:"), m_match);

    auto *patternColumn = new QWidget(form);
    auto *patternLayout = new QVBoxLayout(patternColumn);
    patternLayout->setContentsMargins(0, 0, 0, 0);
    patternLayout->setSpacing(4);
    auto *frame = new EditorFrame(patternColumn);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(6, 4, 6, 4);
    m_pattern = new PatternEdit(frame);
    m_pattern->setFrameShape(QFrame::NoFrame);
    // The editor paints no background itself, so the rounded one that EditorFrame draws shows
    // through.
    m_pattern->viewport()->setAutoFillBackground(false);
    m_pattern->setAutoFillBackground(false);
    m_pattern->setFont(Style::monospaced(Style::Text::body));
    m_pattern->setTabChangesFocus(true);
    m_pattern->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pattern->document()->setDocumentMargin(0);
    frame->setMinimumHeight(64);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frameLayout->addWidget(m_pattern);
    patternLayout->addWidget(frame);
    // textChanged also comes when the program sets the text; prefill() blocks it, and setPattern()
    // ignores text that is already in the state.
    connect(m_pattern, &QPlainTextEdit::textChanged, this,
            [this] { setPattern(m_pattern->toPlainText()); });
    m_placeholder = new StyledLabel({}, Style::Text::caption, Style::Tone::secondary,
                                    StyledLabel::Lines::wrap, patternColumn);
    patternLayout->addWidget(m_placeholder);
    m_status = new StyledLabel({}, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap,
                               patternColumn);
    patternLayout->addWidget(m_status);
    StyledLabel *patternCaption = addRow(tr("Pattern:"), patternColumn, true, m_pattern);
    // Matches the top margin of 4 inside the frame, so the caption lines up with the first line of
    // the pattern.
    patternCaption->setContentsMargins(0, 4, 0, 0);
    divider();

    auto *openIn = new QWidget(form);
    auto *openInLayout = new QVBoxLayout(openIn);
    openInLayout->setContentsMargins(0, 0, 0, 0);
    openInLayout->setSpacing(6);
    m_browserPicker = new BrowserPicker(m_detector, tr("Choose browser…"),
                                        bindingTo(&RuleEditorState::browserBundleID), openIn);
    m_browserPicker->setProfileChoice(bindingTo(&RuleEditorState::browserProfile));
    // Meeting, music and chat links can go to their applications.
    m_browserPicker->offerApplications(m_appDetector);
    fitPicker(m_browserPicker);
    openInLayout->addWidget(m_browserPicker);
    m_private = new SwitchButton(tr("Private window"), 0.8, openIn);
    m_private->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_private, &SwitchButton::clicked, this, [this](bool on) {
        m_state.privateWindow = on;
        refresh();
    });
    openInLayout->addWidget(m_private);
    m_privateNote = new StyledLabel(privateWindowRefusal(), Style::Text::caption, Style::Tone::red,
                                    StyledLabel::Lines::wrap, openIn);
    openInLayout->addWidget(m_privateNote);
    m_askAmong = new QPushButton(tr("Ask Among…"), openIn);
    m_askAmong->setObjectName(QStringLiteral("askAmongButton"));
    m_askAmong->setAccessibleName(tr("Ask Among"));
    m_askAmong->setToolTip(tr("Let the chooser ask which of several browsers opens the links this rule matches."));
    m_askAmong->setAutoDefault(false);
    m_askAmong->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_askAmong, &QPushButton::clicked, this, &RuleEditorView::chooseAskAmong);
    openInLayout->addWidget(m_askAmong, 0, Qt::AlignLeft);
    m_asksAmong = new StyledLabel({}, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, openIn);
    m_asksAmong->setObjectName(QStringLiteral("asksAmong"));
    openInLayout->addWidget(m_asksAmong);
    StyledLabel *openInCaption = addRow(tr("Open in:"), openIn, true, m_browserPicker);
    openInCaption->setFixedHeight(m_browserPicker->sizeHint().height());
    // The switch and its note follow the browsers as they are detected.
    connect(&m_detector, &Detector::recordsChanged, this, &RuleEditorView::refresh);
    return form;
}

// Gives a picker access to one text field of the state, chosen by member pointer. The field is
// looked up at each call, so the binding still reads the right value after prefill() has replaced
// m_state. It holds `this` and must not outlive the view.
Binding<QString> RuleEditorView::bindingTo(QString RuleEditorState::*field)
{
    return {[this, field] { return m_state.*field; },
            [this, field](const QString &id) {
                m_state.*field = id;
                refresh();
            }};
}

void RuleEditorView::prefill(const std::optional<Rule> &from)
{
    // The copied-in values count as edits: a stored expression that does not compile shows its
    // error as soon as the sheet opens.
    m_state = prefilledState(from);
    validateRegex(m_state);
    {
        // The state is already complete, so writing it into the fields must not set off their
        // handlers. The scope ends the blocking right after.
        const QSignalBlocker nameBlocker(m_name);
        const QSignalBlocker patternBlocker(m_pattern);
        m_name->setText(m_state.name);
        m_pattern->setPlainText(m_state.pattern);
    }
    m_match->setCurrentIndex(int(std::find(Rule::allMatchTypes.begin(), Rule::allMatchTypes.end(),
                                           m_state.matchType)
                                 - Rule::allMatchTypes.begin()));
    // The pickers are not written to; they are told to refresh, and their bindings lead to the new
    // state.
    m_appPicker->refresh();
    m_browserPicker->refresh();
    refresh();
}

void RuleEditorView::setPattern(const QString &pattern)
{
    // Qt sends textChanged for changes of format as well, so a pattern that stayed the same is
    // dropped before it is checked again.
    if (pattern == m_state.pattern)
        return;
    m_state.pattern = pattern;
    validateRegex(m_state);
    refresh();
}

void RuleEditorView::setMatchType(Rule::MatchType type)
{
    if (type == m_state.matchType)
        return;
    m_state.matchType = type;
    m_state.regexError.reset();
    refresh();
}

// Brings the widgets in line with m_state and the detected browsers. It does not change m_state,
// so it can be called after any edit and as often as needed.
void RuleEditorView::refresh()
{
    m_appNote->setVisible(!m_state.sourceAppBundleID.isEmpty());
    m_placeholder->setVisible(m_state.pattern.isEmpty());
    m_placeholder->setText(patternPlaceholder(m_state));

    m_shownStatus = statusLine(m_state);
    m_status->setVisible(m_shownStatus.kind != StatusLine::Kind::none);
    m_status->setText(m_shownStatus.text);
    m_status->setTone(m_shownStatus.kind == StatusLine::Kind::error ? Style::Tone::red : Style::Tone::secondary);

    // Hiding the switch leaves privateWindow as it is in the state, so the choice is back when a
    // browser that offers it is picked again.
    m_private->setChecked(m_state.privateWindow);
    m_private->setVisible(offersPrivateWindow(m_state, m_detector.browsers()));
    m_privateNote->setVisible(privateWindowRefused(m_state, m_detector.browsers()));
    // What the rows will say of it.
    const Rule asRow = ruleToSave(m_state, m_rule);
    const QList<BrowserInfo> &browsers = m_detector.browsers();
    // asRow comes from the same call that save() makes, so the label describes what would be
    // stored. With no targets the text is empty, and that hides the label.
    m_asksAmong->setText(asRow.askTargets().isEmpty()
                             ? QString()
                             : ruleTargetText(asRow, [&browsers](const QString &id, const QString &profile) {
                                   return targetName(id, profile, browsers);
                               }));
    m_asksAmong->setVisible(!m_asksAmong->text().isEmpty());

    m_save->setEnabled(!isSaveDisabled());
}

bool RuleEditorView::isSaveDisabled() const
{
    // The leading :: picks the free function, which judges the state alone; without it the name
    // would mean this member. The second test depends on the detected browsers, so the answer can
    // change with no edit, which is why recordsChanged leads to refresh().
    return ::isSaveDisabled(m_state) || privateWindowRefused(m_state, m_detector.browsers());
}

QString RuleEditorView::titleText() const
{
    return m_title->fullText();
}

std::optional<QString> RuleEditorView::shownPlaceholder() const
{
    // isHidden() tells whether refresh() hid the label; isVisible() would also be false while the
    // sheet itself is not on screen.
    if (m_placeholder->isHidden())
        return std::nullopt;
    return m_placeholder->fullText();
}

std::optional<QString> RuleEditorView::shownAppNote() const
{
    if (m_appNote->isHidden())
        return std::nullopt;
    return m_appNote->fullText();
}

void RuleEditorView::save()
{
    const Rule rule = ruleToSave(m_state, m_rule);
    // An edit is named after the rule's old title, a new rule after the title it is saved with.
    // The lambda runs before change() returns, so its captures by reference hold. If the rules end
    // up the same no undo step is recorded, yet dismiss() still goes out.
    RuleHistory::of(m_store).change(m_rule ? tr("Edit “%1”").arg(ruleTitle(*m_rule)) : tr("Add “%1”").arg(ruleTitle(rule)),
                                    [&] {
                                        if (m_rule)
                                            m_store.update(rule);
                                        else
                                            m_store.add(rule);
                                    });
    Q_EMIT dismiss();
}

void RuleEditorView::chooseAskAmong()
{
    auto *dialog = new AskAmongDialog(m_detector.browsers(), {m_state.browserBundleID, m_state.browserProfile, m_state.privateWindow},
                                      m_state.askAmong, m_state.preferRunning, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The results are copied out on acceptance, since the dialog deletes itself once closed.
    // Rejecting it leaves the state as it was.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        m_state.askAmong = dialog->targets();
        m_state.preferRunning = dialog->preferRunning();
        refresh();
    });
    // Returns at once, so whatever depends on the choice belongs in the handler above.
    dialog->open();
}

void RuleEditorView::cancel()
{
    Q_EMIT dismiss();
}
