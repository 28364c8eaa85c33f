/*
 * Exercises a box that colours itself by focus and enabled state and places a caption label over
 * its own area. The fixture puts one line edit inside the box and one outside it in a shown,
 * active window, and the focus tests move the focus between the two. Focus starts outside, so a
 * box begins a test in its enabled colour.
 */
#include "foundation/controls/RinBox.h"

#include "tests/support/QtTestSupport.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A child that reports a focus change while its parent is being destroyed,
// as the deletion of a focused child does.
class TFocusOnDestruction : public QWidget {
public:
    using QWidget::QWidget;
    // Emits the application's signal by hand while ~QWidget of the parent deletes its children,
    // when the derived part of that parent is already gone. Now has to be still alive here, so it
    // must be created after this widget: Qt deletes children in creation order.
    ~TFocusOnDestruction() override { emit qApp->focusChanged(nullptr, Now); }
    QWidget* Now = nullptr;  // a later child of the same parent
};

class RinBoxTest : public ::testing::Test {
protected:
    // Qt needs the application object before the first widget is constructed.
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        Window = std::make_unique<QWidget>();
        Window->resize(400, 300);
        Outside = new QLineEdit(Window.get());
        Outside->setGeometry(10, 250, 100, 24);
        Box = new TRinBox(Window.get());
        Box->setGeometry(10, 10, 200, 80);
        Inside = new QLineEdit(Box);
        Inside->setGeometry(10, 30, 100, 24);
        // Keyboard focus takes effect only in an active window, so the first setFocus waits until
        // the window is shown and active.
        ASSERT_TRUE(TestSupport::ShowActive(*Window));
        Outside->setFocus(Qt::TabFocusReason);
    }

    // Owns the widgets below through Qt parenting; the raw pointers are only borrowed.
    std::unique_ptr<QWidget> Window;
    TRinBox* Box = nullptr;
    QLineEdit* Inside = nullptr;
    QLineEdit* Outside = nullptr;
};

// This box is never shown, so the label is asked isHidden: isVisible would answer false whatever
// the label's own state.
TEST_F(RinBoxTest, NewBox) {
    TRinBox box;
    EXPECT_EQ(box.height(), 19);
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box.CaptionPosition(), lpCenterCenter);
    EXPECT_TRUE(box.CaptionLabel()->isHidden());
    EXPECT_EQ(box.Colors().Disabled(), DovColors::FromColorCode(15527920));
    EXPECT_EQ(box.Colors().Focused(), DovColors::FromColorCode(16772283));
}

TEST_F(RinBoxTest, EmptyCaptionHidesTheLabel) {
    Box->SetCaption(QStringLiteral("Dados"));
    EXPECT_TRUE(Box->CaptionLabel()->isVisible());
    Box->SetCaption(QString());
    EXPECT_FALSE(Box->CaptionLabel()->isVisible());
}

// The label keeps one pixel from the left, right and top edges but touches the bottom. In the
// 200x80 box a 40x15 label at the top right starts at x = 200 - 40 - 1 = 159, and centred
// vertically at y = 65 / 2 = 32, rounded down. Its size is read back because it depends on the
// font.
TEST_F(RinBoxTest, CaptionPlacedByPosition) {
    Box->SetCaption(QStringLiteral("Dados"));
    const int w = Box->CaptionLabel()->width();
    const int h = Box->CaptionLabel()->height();
    struct Case {
        TCaptionPosition position;
        QPoint at;
    };
    const Case cases[] = {
        {lpTopLeft, {1, 1}},
        {lpTopCenter, {(200 - w) / 2, 1}},
        {lpTopRight, {200 - w - 1, 1}},
        {lpCenterLeft, {1, (80 - h) / 2}},
        {lpCenterCenter, {(200 - w) / 2, (80 - h) / 2}},
        {lpCenterRight, {200 - w - 1, (80 - h) / 2}},
        {lpBottomLeft, {1, 80 - h}},
        {lpBottomCenter, {(200 - w) / 2, 80 - h}},
        {lpBottomRight, {200 - w - 1, 80 - h}},
    };
    for (const Case& c : cases) {
        Box->SetCaptionPosition(c.position);
        EXPECT_EQ(Box->CaptionLabel()->pos(), c.at) << c.position;
    }
}

TEST_F(RinBoxTest, ColoursFollowFocusAndState) {
    std::vector<QStringList> hints;
    Box->SetHintString({QStringLiteral("Tela de importação")});
    Box->OnHintString = [&](TRinBox*, const QStringList& hint) { hints.push_back(hint); };
    EXPECT_EQ(Box->Color(), Box->Colors().Enabled());
    Inside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Box->Color(), Box->Colors().Focused());
    Outside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Box->Color(), Box->Colors().Enabled());
    // Entering the box sends its hint and leaving sends an empty list, so one round trip gives
    // exactly two calls.
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0], Box->HintString());
    EXPECT_TRUE(hints[1].isEmpty());
    Box->SetEnabled(false);
    EXPECT_EQ(Box->Color(), Box->Colors().Disabled());
    // With the parent's colour in use the box reports an invalid QColor, even though it is still
    // disabled.
    Box->SetParentColor(true);
    EXPECT_FALSE(Box->Color().isValid());
}

TEST_F(RinBoxTest, SetColorsCopiesTheThreeColours) {
    TColors colours;
    colours.SetEnabled(Qt::red);
    colours.SetDisabled(Qt::green);
    colours.SetFocused(Qt::blue);
    Box->SetColors(colours);
    EXPECT_EQ(Box->Colors().Enabled(), QColor(Qt::red));
    EXPECT_EQ(Box->Colors().Disabled(), QColor(Qt::green));
    EXPECT_EQ(Box->Colors().Focused(), QColor(Qt::blue));
    EXPECT_EQ(Box->Color(), QColor(Qt::red));
}

// Once its destructor has run, the box hears no more focus changes: the
// children deleted after it may still move the focus.
TEST_F(RinBoxTest, NoFocusChangeReachesTheBoxBeingDestroyed) {
    int calls = 0;
    Box->OnHintString = [&calls](auto&&...) { ++calls; };
    auto* reporter = new TFocusOnDestruction(Box);
    reporter->Now = new QLineEdit(Box);  // deleted after the reporter
    Inside->setFocus(Qt::TabFocusReason);
    Outside->setFocus(Qt::TabFocusReason);
    // Drops the calls made by the focus round trip above, so that only those during the deletion
    // count.
    calls = 0;
    // A deleted child leaves its parent's list, so Window does not delete the box a second time.
    delete Box;
    Box = nullptr;
    EXPECT_EQ(calls, 0);
    Outside->setFocus(Qt::TabFocusReason);
}

}  // namespace
