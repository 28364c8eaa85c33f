#pragma once
// The data grid of the screens: a read-only table over an in-memory data
// set, whose mouse wheel moves the current row like the arrow keys and
// which tells when its columns change width.

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

class TMemDataSet;

// The rows of a data set for a view. It reads the data set's cells only
// when a cell is painted; a data set that changes is shown again with
// Reset. The data set is not owned.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);

    TMemDataSet* DataSet() const { return FDataSet; }
    // nullptr shows nothing.
    void SetDataSet(TMemDataSet* dataSet);
    // The data set's rows or fields changed.
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TMemDataSet* FDataSet = nullptr;
};

class TDovDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDovDBGrid(QWidget* parent = nullptr);

    TMemDataSet* DataSet() const { return FModel->DataSet(); }
    // Shows the data set (nullptr: nothing); column widths come from the
    // titles and the first rows.
    void SetDataSet(TMemDataSet* dataSet);
    // The data set's rows changed.
    void Refresh();
    TDataSetModel* Model() const { return FModel; }

    // Fires after the column widths change and after every resize.
    std::function<void(TDovDBGrid* sender)> OnColumnResized;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FitColumns();
    void ColumnResized();

    TDataSetModel* FModel;
};
