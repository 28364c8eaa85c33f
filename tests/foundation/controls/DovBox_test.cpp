/*
 * Checks how TDovBox chooses its colour, label underline and hint as focus moves between widgets,
 * where it puts its label, and that focus signals stop reaching it once it is destroyed. The
 * fixture shows an active window with one edit inside the box and one outside, and the tests move
 * focus between the two and read the box right afterwards. Focus starts outside, so the first move
 * inside is a real change.
 */
#include "foundation/controls/DovBox.h"

#include "foundation/controls/DovColors.h"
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
    // Emits the application's signal by hand, with Now as the widget gaining focus. Now must still
    // be alive at this point, which holds because Qt deletes children in the order they were
    // added.
    ~TFocusOnDestruction() override { emit qApp->focusChanged(nullptr, Now); }
    QWidget* Now = nullptr;  // a later child of the same parent
};

// A window with a box holding an edit, and an edit outside the box.
class DovBoxTest : public ::testing::Test {
protected:
    // Qt needs the application object before any widget is constructed, so it is set up ahead of
    // the first SetUp.
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        Window = std::make_unique<QWidget>();
        Window->resize(400, 300);
        Outside = new QLineEdit(Window.get());
        Outside->setGeometry(10, 250, 100, 24);
        Box = new TDovBox(Window.get());
        Box->setGeometry(10, 10, 300, 100);
        Inside = new QLineEdit(Box);
        Inside->setGeometry(10, 40, 100, 24);
        ASSERT_TRUE(TestSupport::ShowActive(*Window));
        Outside->setFocus(Qt::TabFocusReason);
    }

    // Owns the widgets below through Qt's parent links; the raw pointers must not be deleted
    // separately unless, as with Box in the last test, the child leaves its parent first.
    std::unique_ptr<QWidget> Window;
    TDovBox* Box = nullptr;
    QLineEdit* Inside = nullptr;
    QLineEdit* Outside = nullptr;
};

TEST_F(DovBoxTest, NewBox) {
    TDovBox box;
    EXPECT_EQ(box.height(), 34);
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box.LabelText(), "DovBox");
    EXPECT_EQ(box.ColorDisabled(), DovColors::FromColorCode(15527920));
    EXPECT_EQ(box.Color(), box.ColorEnabled());
    EXPECT_EQ(box.Label()->pos(), QPoint(2, 1));
}

TEST_F(DovBoxTest, FocusInsideTakesColorFocusAndCallsTheHint) {
    std::vector<QString> hints;
    Box->SetLabelHint(QStringLiteral("Dados do cliente"));
    Box->OnHintString = [&](TDovBox*, const QString& hint) { hints.push_back(hint); };
    Box->SetColorFocus(Qt::yellow);
    Inside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Box->Color(), QColor(Qt::yellow));
    EXPECT_FALSE(Box->Label()->font().underline());
    EXPECT_EQ(hints, std::vector<QString>{QStringLiteral("Dados do cliente")});
    Outside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Box->Color(), Box->ColorEnabled());
}

TEST_F(DovBoxTest, FocusColourEqualToEnabledUnderlinesTheLabelInstead) {
    // With equal colours a change of colour could not be seen, so the underline has to mark the
    // focus.
    Box->SetColorFocus(Box->ColorEnabled());
    Inside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Box->Color(), Box->ColorEnabled());
    EXPECT_TRUE(Box->Label()->font().underline());
    Outside->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Box->Label()->font().underline());
}

TEST_F(DovBoxTest, DisabledBoxTakesColorDisabled) {
    Box->setEnabled(false);
    EXPECT_EQ(Box->Color(), Box->ColorDisabled());
    Box->setEnabled(true);
    EXPECT_EQ(Box->Color(), Box->ColorEnabled());
}

TEST_F(DovBoxTest, LabelPlacedByAlignAndBorder) {
    Box->SetLabelText(QStringLiteral("Histórico da Importação"));
    Box->SetBorderWidth(4);
    // Measured after the text is set, since the width depends on the font. With w = 100 the
    // expected lefts are 6, 4 + (300 - 8 - 100) / 2 = 100, and 300 - 4 - 100 - 2 = 194. The top is
    // 5, the border of 4 plus the 1 seen in a new box.
    const int w = Box->Label()->width();
    struct Case {
        TLabelAlign align;
        int left;
    };
    const Case cases[] = {
        {laLeft, 4 + 2},
        {laCenter, 4 + (300 - 8 - w) / 2},
        {laRight, 300 - 4 - w - 2},
    };
    for (const Case& c : cases) {
        Box->SetLabelAlign(c.align);
        EXPECT_EQ(Box->Label()->pos(), QPoint(c.left, 5)) << c.align;
    }
}

TEST_F(DovBoxTest, FocusInAnotherWindowDoesNotLeaveTheBox) {
    Inside->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Box->Focused());
    QWidget other;
    QLineEdit* edit = new QLineEdit(&other);
    ASSERT_TRUE(TestSupport::ShowActive(other));
    edit->setFocus();
    EXPECT_TRUE(Box->Focused());
}

// Once its destructor has run, the box hears no more focus changes: the
// children deleted after it may still move the focus.
TEST_F(DovBoxTest, NoFocusChangeReachesTheBoxBeingDestroyed) {
    int calls = 0;
    Box->OnHintString = [&calls](auto&&...) { ++calls; };
    auto* reporter = new TFocusOnDestruction(Box);
    reporter->Now = new QLineEdit(Box);  // deleted after the reporter
    Inside->setFocus(Qt::TabFocusReason);
    Outside->setFocus(Qt::TabFocusReason);
    // The moves above may have called the hint already; only calls made during the destruction
    // should count.
    calls = 0;
    delete Box;
    // Inside went with the box as its child, so neither may be used from here on. Outside belongs
    // to the window and can still take focus.
    Box = nullptr;
    EXPECT_EQ(calls, 0);
    Outside->setFocus(Qt::TabFocusReason);
}

}  // namespace
