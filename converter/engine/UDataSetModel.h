#pragma once
// The grid's model over the in-memory data set: cells are read from the
// data set when painted, nothing is copied. Read-only.

#include <QAbstractTableModel>

class TMemDataSet;

class TDataSetModel : public QAbstractTableModel {
public:
    explicit TDataSetModel(QObject* parent = nullptr);

    // The data set shown (not owned; nullptr shows nothing). Call again
    // (or Recarrega) after the data set was refilled.
    void SetDataSet(TMemDataSet* dataSet);
    TMemDataSet* DataSet() const { return FDataSet; }
    void Recarrega();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool Ativo() const;
    TMemDataSet* FDataSet = nullptr;
};
