/*
 * Feeds a Qt table view straight from a TMemDataSet that is held by pointer and not owned. Counts,
 * cells and headers pass through Ativo first, so a missing or closed data set shows as an empty
 * table. Nothing here notices when the rows change: whoever refills, closes or replaces the data
 * set must call SetDataSet or Recarrega, so that attached views drop their old indexes.
 */
#include "converter/engine/UDataSetModel.h"

#include "platform/DataSet.h"

namespace {

bool isNumeric(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
            return true;
        default:
            return false;
    }
}

}  // namespace

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataSetModel::SetDataSet(TMemDataSet* dataSet) {
    beginResetModel();
    FDataSet = dataSet;
    endResetModel();
}

void TDataSetModel::Recarrega() {
    // The empty pair is enough: a finished reset makes the views ask again for counts, headers and
    // cells.
    beginResetModel();
    endResetModel();
}

bool TDataSetModel::Ativo() const { return FDataSet && FDataSet->Active(); }

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !Ativo()) {
        return 0;
    }
    return FDataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !Ativo()) {
        return 0;
    }
    return FDataSet->FieldCount();
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    // Ativo must stand before the counts because it also guards a null FDataSet. The upper bounds
    // catch an index kept from before a refill that left fewer rows or columns.
    if (!index.isValid() || !Ativo() || index.row() >= FDataSet->RecordCount() ||
        index.column() >= FDataSet->FieldCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (FDataSet->CellIsNull(size_t(index.row()), index.column())) {
            return {};
        }
        return QString::fromStdString(FDataSet->CellText(size_t(index.row()), index.column()));
    }
    if (role == Qt::TextAlignmentRole && isNumeric(FDataSet->FieldDefs()[size_t(index.column())].DataType)) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !Ativo()) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= FDataSet->FieldCount()) {
            return {};
        }
        return QString::fromStdString(FDataSet->FieldDefs()[size_t(section)].Name);
    }
    // Row headers count from 1: section 0 shows 1.
    return section + 1;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
