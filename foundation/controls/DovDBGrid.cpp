/*
 * Shows an in-memory data set in a Qt table view and sizes the columns from a sample of its rows.
 * The model keeps only a pointer and reads counts, texts and field types from the data set
 * whenever the view asks. A change in the data therefore has to be followed by Refresh, which
 * resets the model before the columns are measured again. Width changes and resizes end in one
 * callback, and wheel turns are handed to the key handler as arrow presses.
 */
#include "foundation/controls/DovDBGrid.h"

#include "platform/DataSet.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int SampledRows = 50;      // rows read to size the columns
constexpr int MaxColumnWidth = 320;  // pixels
constexpr int CellPadding = 12;

bool IsNumeric(TFieldType type) {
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

QString ToQ(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

// ---------------------------------------------------------------------------
// TDataSetModel

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataSetModel::SetDataSet(TMemDataSet* dataSet) {
    beginResetModel();
    FDataSet = dataSet;
    endResetModel();
}

// An empty reset pair is enough because the model holds no copy of the data: the view drops its
// indexes and asks for everything again.
void TDataSetModel::Reset() {
    beginResetModel();
    endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no rows under them.
    if (parent.isValid() || !FDataSet) {
        return 0;
    }
    return FDataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FDataSet) {
        return 0;
    }
    return FDataSet->FieldCount();
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    // An index made before the data set shrank can still arrive here, so it is checked against the
    // present counts before a cell is read.
    if (!FDataSet || !index.isValid() || index.row() >= FDataSet->RecordCount() ||
        index.column() >= FDataSet->FieldCount()) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return ToQ(FDataSet->CellText(size_t(index.row()), index.column()));
    case Qt::TextAlignmentRole:
        // Other field types return an empty variant, which leaves the alignment to the view.
        if (IsNumeric(FDataSet->FieldDefs()[size_t(index.column())].DataType)) {
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !FDataSet) {
        return QVariant();
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= FDataSet->FieldCount()) {
            return QVariant();
        }
        return ToQ(FDataSet->FieldDefs()[size_t(section)].Name);
    }
    return QVariant();
}

// ---------------------------------------------------------------------------
// TDovDBGrid

TDovDBGrid::TDovDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDataSetModel(this)) {
    setModel(FModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Widths set by FitColumns pass through this signal too, so one fit can call OnColumnResized
    // several times.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ColumnResized(); });
}

void TDovDBGrid::SetDataSet(TMemDataSet* dataSet) {
    FModel->SetDataSet(dataSet);
    FitColumns();
    // The reset left no current row, so the first one is chosen to give the arrow keys and the
    // wheel a starting point.
    if (FModel->rowCount() > 0) {
        setCurrentIndex(FModel->index(0, 0));
    }
}

void TDovDBGrid::Refresh() {
    FModel->Reset();
    FitColumns();
}

void TDovDBGrid::FitColumns() {
    TMemDataSet* data = FModel->DataSet();
    if (!data) {
        return;
    }
    const QFontMetrics cells(font());
    const QFontMetrics titles(horizontalHeader()->font());
    // A wider text below the sampled rows does not widen its column.
    const int rows = std::min(data->RecordCount(), SampledRows);
    for (int column = 0; column < data->FieldCount(); ++column) {
        int width = titles.horizontalAdvance(ToQ(data->FieldDefs()[size_t(column)].Name));
        for (int row = 0; row < rows; ++row) {
            width = std::max(width, cells.horizontalAdvance(ToQ(data->CellText(size_t(row), column))));
        }
        // A widest text of 100 pixels gives a column of 112, while one of 400 would give 412 and
        // is held at 320.
        setColumnWidth(column, std::min(width + CellPadding, MaxColumnWidth));
    }
}

void TDovDBGrid::ColumnResized() {
    if (OnColumnResized) {
        OnColumnResized(this);
    }
}

void TDovDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    ColumnResized();
}

void TDovDBGrid::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely sideways turn has no row to move to and stays ordinary scrolling.
    if (delta == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    // Toward the user (a negative turn) is one row down, away one row up.
    QKeyEvent key(QEvent::KeyPress, delta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    // Only the sign of the turn was used, so a delta of 240 moves one row, just as 120 does.
    keyPressEvent(&key);
    event->accept();
}
