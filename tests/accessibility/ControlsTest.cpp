/*
 * Checks a segmented control, a switch and two symbol labels by what an AT-SPI client is told
 * about them. The fixture puts all four in a fresh window for each test and waits until it is
 * active. A test then reads the window's tree, finds nodes by role and name, and acts on them
 * through the probe or by key presses. A node shows the state at the time it was read, so after an
 * action the tests ask the probe again with the node's path.
 */
#include "settings/SegmentedControl.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "support/AtspiProbe.h"
#include "support/Wait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pathwick's own controls in a window, read back over AT-SPI.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Controls"));
        auto *layout = new QHBoxLayout(window.get());
        auto *label = new QLabel(QStringLiteral("Match:"), window.get());
        match = new SegmentedControl({"Contains", "Domain", "Prefix", "Regex"}, window.get());
        // The buddy link is what ties the caption to the control: the test looks the group up as
        // "Match:", though no accessible name is set on it.
        label->setBuddy(match);
        layout->addWidget(label);
        layout->addWidget(match);
        captioned = new SwitchButton(QStringLiteral("Debug Mode"), 1.0, window.get());
        layout->addWidget(captioned);
        warning = new StyledLabel(Symbol::exclamationmarkTriangleFill, 12, Style::Tone::orange, window.get());
        // No accessible name is set here, only the tooltip, which is expected back as the image's
        // description.
        warning->setToolTip(QStringLiteral("Firefox is not installed"));
        layout->addWidget(warning);
        handle = new StyledLabel(Symbol::line3Horizontal, 16, Style::Tone::tertiary, window.get());
        // Unlike the warning mark, this label gets a name of its own, which must win over the
        // symbol's "Drag handle".
        handle->setAccessibleName(QStringLiteral("Reorder"));
        handle->setAccessibleDescription(QStringLiteral("Alt+Up and Alt+Down move the rule"));
        layout->addWidget(handle);
        window->show();
        window->activateWindow();
        // Focus is reported only for an active window. A failed ASSERT in SetUp also keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(probe.error().isEmpty()) << probe.error().toStdString();
    }

    // The window's tree as the probe reads it now.
    AccessibleNode tree()
    {
        const QList<AccessibleNode> windows = probe.windows();
        EXPECT_TRUE(probe.error().isEmpty()) << probe.error().toStdString();
        for (const AccessibleNode &each : windows) {
            if (each.name == QLatin1String("Controls"))
                return each;
        }
        // The caller gets an empty node and goes on, so its next lookup finds nothing and fails
        // too.
        ADD_FAILURE() << "the window is not on the accessibility bus";
        return {};
    }

    // The result points into `root`, which must outlive it. ASSERT cannot be used in a function
    // that returns a value, so callers that go on to use the pointer assert on it themselves.
    const AccessibleNode *mustFind(const AccessibleNode &root, const char *role, const char *name)
    {
        const AccessibleNode *node = root.find(QString::fromUtf8(role), QString::fromUtf8(name));
        EXPECT_NE(node, nullptr) << role << " '" << name << "' not in the tree";
        return node;
    }

    // The names of the group's radio buttons that say checked.
    QStringList checkedSegments(const AccessibleNode &group)
    {
        QStringList checked;
        for (const AccessibleNode &segment : group.children) {
            EXPECT_EQ(segment.role, QStringLiteral("radio button")) << segment.describe().toStdString();
            // `group` may have been read before the choice changed; its paths still hold, but its
            // states are old.
            AccessibleNode fresh = probe.node(segment.path);
            if (fresh.is("checked"))
                checked.append(fresh.name);
        }
        return checked;
    }

    AtspiProbe probe;
    // Declared after the probe and so destroyed before it. The window owns the four controls
    // below, which are therefore plain pointers.
    std::unique_ptr<QWidget> window;
    SegmentedControl *match = nullptr;
    SwitchButton *captioned = nullptr;
    StyledLabel *warning = nullptr;
    StyledLabel *handle = nullptr;
};

} // namespace

TEST_F(Controls, TheMatchControlIsARadioGroupNamedByItsLabelWithTheChosenSegmentChecked)
{
    match->setCurrentIndex(1);
    const AccessibleNode root = tree();
    const AccessibleNode *group = mustFind(root, "panel", "Match:");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 4);
    QStringList names;
    for (const AccessibleNode &segment : group->children) {
        names.append(segment.name);
        EXPECT_TRUE(segment.is("focusable")) << segment.describe().toStdString();
        EXPECT_TRUE(segment.actions.contains(QStringLiteral("Press"))) << segment.describe().toStdString();
        // Each segment is where it is drawn, one beside the other.
        EXPECT_TRUE(group->extents.contains(segment.extents)) << segment.describe().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"Contains", "Domain", "Prefix", "Regex"}));
    EXPECT_EQ(checkedSegments(*group), QStringList{"Domain"});

    // A screen reader's press chooses as a click does.
    QSignalSpy activated(match, &SegmentedControl::activated);
    ASSERT_TRUE(probe.act(group->children[3].path, QStringLiteral("Press")));
    // The press arrives over the bus, so the signal may come only after events have been
    // processed.
    ASSERT_TRUE(waitUntil([&] { return activated.size() == 1; }));
    EXPECT_EQ(activated.first().first().toInt(), 3);
    EXPECT_EQ(checkedSegments(*group), QStringList{"Regex"});

    // The arrow keys move the choice, and the focus is on the chosen segment.
    match->setFocus();
    // From Regex at index 3, Left goes to Prefix at index 2.
    QTest::keyClick(match, Qt::Key_Left);
    EXPECT_EQ(checkedSegments(*group), QStringList{"Prefix"});
    // The focus must be reported on the segment's own node, not on the group, although the widget
    // that has it is the whole control.
    EXPECT_EQ(probe.focused(), group->children[2].path);
}

TEST_F(Controls, ASwitchIsACheckBoxWhoseStateFollowsEveryFlip)
{
    const AccessibleNode root = tree();
    const AccessibleNode *node = mustFind(root, "check box", "Debug Mode");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->is("checked"));
    EXPECT_TRUE(node->is("focusable"));

    // Flipped by the screen reader, then by the keyboard: the state it reports follows, both as
    // read again and as the events it sent left it in the reader's cache.
    ASSERT_TRUE(probe.act(node->path, QStringLiteral("Toggle")));
    ASSERT_TRUE(waitUntil([&] { return captioned->isChecked(); }));
    EXPECT_TRUE(probe.node(node->path).is("checked"));
    // The temporary tree lives until the end of the full expression, which is long enough for the
    // pointer into it.
    EXPECT_TRUE(mustFind(tree(), "check box", "Debug Mode")->is("checked"));

    captioned->setFocus();
    QTest::keyClick(captioned, Qt::Key_Space);
    // No wait is needed: keyClick delivers the key before it returns. The toggle above left the
    // switch on, so Space turns it off.
    ASSERT_FALSE(captioned->isChecked());
    EXPECT_FALSE(probe.node(node->path).is("checked"));
}

TEST_F(Controls, SymbolsAreImagesNamedForWhatTheyShowAndDescribedByWhatTheyMean)
{
    const AccessibleNode root = tree();
    const AccessibleNode *mark = mustFind(root, "image", "Warning");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->description, QStringLiteral("Firefox is not installed"));
    const AccessibleNode *grip = mustFind(root, "image", "Reorder");
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->description, QStringLiteral("Alt+Up and Alt+Down move the rule"));
}
