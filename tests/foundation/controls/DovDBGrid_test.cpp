/*
 * Checks the data grid against a small in-memory data set: what its model exposes, how the wheel
 * moves the current row, when the column event fires and what remains after the data changes or
 * goes away. The fixture fills and shows the grid before a test body runs, so a test starts with
 * the first row current. A model tester watches the model's signals in the background and aborts
 * the run on an inconsistent one, even where no expectation looks at it.
 */
#include "foundation/controls/DovDBGrid.h"

#include "platform/DataSet.h"
#include "tests/support/QtTestSupport.h"

#include <QAbstractItemModelTester>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Five rows of an id and a name.
std::unique_ptr<TMemDataSet> Clientes() {
    auto data = std::make_unique<TMemDataSet>();
    data->SetFieldDefs({{"IDCLIENTE", TFieldType::ftInteger}, {"NOME", TFieldType::ftString, 60}});
    const char* names[] = {"Ana", "Bruno", "Carla", "Davi", "Eva"};
    for (int i = 0; i < 5; ++i) {
        data->AppendRow({Variant(i + 1), Variant(names[i])});
    }
    data->Open();
    return data;
}

class DovDBGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        Data = Clientes();
        Grid = std::make_unique<TDovDBGrid>();
        // Attached while the model is still empty, so the change to five rows made by SetDataSet
        // is checked as well.
        Tester = std::make_unique<QAbstractItemModelTester>(Grid->Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        Grid->resize(300, 200);
        Grid->SetDataSet(Data.get());
        ASSERT_TRUE(TestSupport::ShowActive(*Grid));
    }

    // Sends one wheel event straight to the viewport. The pixel delta stays empty, so the grid has
    // just the angle to go by; 120 is one notch of a common wheel.
    void Wheel(int delta) {
        QPointF at(50, 50);
        QWheelEvent event(at, Grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid->viewport(), &event);
    }

    // Members are destroyed in reverse order: the tester goes before the grid whose model it
    // watches, and the grid before the data set it shows.
    std::unique_ptr<TMemDataSet> Data;
    std::unique_ptr<TDovDBGrid> Grid;
    std::unique_ptr<QAbstractItemModelTester> Tester;
};

TEST_F(DovDBGridTest, ShowsTheDataSetReadOnly) {
    TDataSetModel* model = Grid->Model();
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), "Carla");
    EXPECT_EQ(model->data(model->index(2, 0)).toString(), "3");
    EXPECT_EQ(model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // A text column answers no alignment at all, which leaves the choice to the view.
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(Grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(DovDBGridTest, WheelMovesOneRowLikeTheArrowKeys) {
    ASSERT_EQ(Grid->currentIndex().row(), 0);
    Wheel(-120);  // toward the user
    EXPECT_EQ(Grid->currentIndex().row(), 1);
    Wheel(-120);
    EXPECT_EQ(Grid->currentIndex().row(), 2);
    Wheel(120);
    EXPECT_EQ(Grid->currentIndex().row(), 1);
}

TEST_F(DovDBGridTest, ColumnResizedFiresOnWidthChangesAndResizes) {
    int fired = 0;
    Grid->OnColumnResized = [&](TDovDBGrid*) { ++fired; };
    Grid->setColumnWidth(1, 200);
    EXPECT_EQ(fired, 1);
    // Both the width and the height change. The count is a lower bound, since one resize may fire
    // the event more than once.
    Grid->resize(350, 220);
    EXPECT_GE(fired, 2);
}

TEST_F(DovDBGridTest, ChangedDataSetIsShownAgain) {
    Data->AppendRow({Variant(6), Variant("Fábio")});
    Grid->Refresh();
    EXPECT_EQ(Grid->Model()->rowCount(), 6);
    Grid->SetDataSet(nullptr);
    EXPECT_EQ(Grid->Model()->rowCount(), 0);
    EXPECT_EQ(Grid->Model()->columnCount(), 0);
}

}  // namespace
