#pragma once

#include "routing/Rule.h"
#include "settings/RuleCheckMarks.h"
#include "settings/RuleDropDelegate.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class BrowserDetector;
class InstalledAppDetector;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class RulesStore;
class StyledLabel;
class SwitchButton;

// One rule of the rules list: the enable switch, the title and detail line, the drag handle.
// A click selects, a double click asks for the editor, a drag from the handle reorders. The row
// changes nothing itself: it tells the list what the user did.
class RuleRow : public QWidget {
    Q_OBJECT
public:
    RuleRow(const Rule &rule, RulesStore &store, BrowserDetector &detector,
            InstalledAppDetector &appDetector, QWidget *parent = nullptr);

    const Rule &rule() const { return m_rule; }
    void setRule(const Rule &rule);
    // What the rule check says of the rule, if anything: shown with a warning on the detail line
    // and in the tooltip.
    void setCheckMark(const std::optional<RuleCheckMark> &mark);
    const std::optional<RuleCheckMark> &checkMark() const { return m_checkMark; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging);
    void setDropDelegate(RuleDropDelegate delegate);
    // The rule's place in the routing order, counted from 1, as wide as `digits` digits so that
    // the rows' numbers line up.
    void setPosition(qsizetype position, int digits);
    QString positionText() const;
    // A rule an administrator set: marked so, with no switch to flip, no handle to drag and no
    // editor on a double click.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // Whether a drag started from this row's handle is still running.
    bool isInDrag() const { return m_inDrag; }

    // How opaque the row is drawn: dimmed while dragged. A disabled rule's row is drawn in the
    // secondary tone instead.
    qreal contentOpacity() const;
    SwitchButton *enableSwitch() const { return m_switch; }
    QWidget *dragHandle() const { return m_handle; }
    // The texts the detail line shows, left to right.
    QStringList detailTexts() const;
    // The tones of the detail line's texts, left to right, and of the title.
    QList<Style::Tone> detailTones() const;
    Style::Tone titleTone() const;
    // The symbols the detail line shows, left to right.
    QList<Symbol> detailSymbols() const;
    QString titleText() const;
    // What the row tells a screen reader, as a list item: the rule in one sentence.
    QString sentence() const;
    // The row's parts a screen reader reaches: the switch, the warning marks, the handle.
    QList<QWidget *> accessibleParts() const;

    // The drag a handle starts: runs `dragStarted`, then offers the id as text until the drag
    // ends, then `dragEnded`. Public so that a drag can be started without a pointer.
    void startDrag();
    // Leaves the list; a row whose drag is still running goes once the drag has ended.
    void retire();

Q_SIGNALS:
    // With the modifiers held: Ctrl adds to the selection or takes away, Shift extends it.
    void clicked(Qt::KeyboardModifiers modifiers);
    // The user flipped the switch to `enabled`; the list decides which rules it switches.
    void switchClicked(bool enabled);
    void doubleClicked();
    void dragStarted();
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuildDetail();
    struct RuleRowContent content() const;
    void applyOpacity();

    Rule m_rule;
    std::optional<RuleCheckMark> m_checkMark;
    RulesStore &m_store;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
    std::optional<RuleDropDelegate> m_dropDelegate;
    bool m_selected = false;
    bool m_dragging = false;
    bool m_inDrag = false;
    bool m_retired = false;
    bool m_locked = false;
    std::optional<QPoint> m_handlePress;

    StyledLabel *m_position;
    SwitchButton *m_switch;
    StyledLabel *m_title;
    QWidget *m_detail;
    QHBoxLayout *m_detailLayout;
    QWidget *m_handle;
    QGraphicsOpacityEffect *m_opacity;
};
