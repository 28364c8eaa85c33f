#pragma once
// The in-memory data set: a query result read whole, with its field
// definitions, a current row and typed access to the fields of that row.
// Rows are stored by column (texts in one buffer per column, numbers in
// arrays, a null flag per cell), so 100,000 rows of 50 columns cost little
// more than their text.

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TFieldType {
    ftUnknown,
    ftString,     // text (UTF-8)
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,      // double
    ftCurrency,   // fixed point, four decimals
    ftBCD,        // exact decimal held as fixed point with four decimals
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,       // long text
    ftBlob,       // bytes
};

struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;       // characters for texts
    int Precision = 0;  // digits for decimals
    int Scale = 0;      // decimals for decimals
    bool Required = false;
};

class Exception;
class TMemDataSet;

// Adds the column and the value to a conversion failure's message
// ("... (coluna PRECO, valor "abc")"), once: a failure already naming its
// column keeps its text.
void AddColumnContext(Exception& failure, std::string_view column, const Variant& value);

// A column of the current row. Its conversions (AsInteger, AsCurrency...)
// raise what the value's conversion raises, naming the column and the
// value.
class TField {
public:
    const std::string& FieldName() const;
    TFieldType DataType() const;
    int Size() const;
    int Index() const { return FIndex; }

    bool IsNull() const;
    Variant Value() const;
    std::string AsString() const;  // "" for NULL
    int AsInteger() const;         // 0 for NULL
    int64_t AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;        // "S", "T", "1", "Y", true, non-zero read as true

private:
    friend class TMemDataSet;
    TField(TMemDataSet* owner, int index) : FOwner(owner), FIndex(index) {}
    TMemDataSet* FOwner;
    int FIndex;
};

class TMemDataSet {
public:
    TMemDataSet();
    ~TMemDataSet();
    TMemDataSet(const TMemDataSet&) = delete;
    TMemDataSet& operator=(const TMemDataSet&) = delete;
    // Moving hands the fields and rows over whole, without copying a cell;
    // the data set moved from is left closed.
    TMemDataSet(TMemDataSet&& other) noexcept;
    TMemDataSet& operator=(TMemDataSet&& other) noexcept;
    // Exchanges fields, rows and position with other. The field objects go
    // with their columns: a TField taken from this data set before the swap
    // reads other afterwards.
    void Swap(TMemDataSet& other) noexcept;

    // Structure: define the fields, then append rows. The index of field
    // names is built here.
    void SetFieldDefs(std::vector<TFieldDef> defs);
    const std::vector<TFieldDef>& FieldDefs() const { return FDefs; }
    int FieldCount() const { return int(FDefs.size()); }
    void Reserve(size_t rows);

    // Appending a row: BeginRow, one Set... per field in order (or SetNull),
    // EndRow. Values are converted to the field's type. A value a
    // fixed-point field (ftCurrency, ftBCD) cannot hold (beyond its range,
    // or no number) is kept as its text: the cell reads as that text and
    // raises when read as money, so it refuses its row, not the fetch.
    void AppendRow(const std::vector<Variant>& values);
    void BeginRow();
    void SetNull();
    void SetText(std::string_view text);
    void SetInteger(int64_t value);
    void SetFloat(double value);
    void SetCurrency(Currency value);
    void SetDateTime(TDateTime value);
    void SetBoolean(bool value);
    void SetValue(const Variant& value);
    void EndRow();

    // Navigation.
    bool Active() const { return FActive; }
    void Open() { FActive = true; First(); }
    void Close();       // drops rows and fields
    void EmptyDataSet();  // drops rows, keeps fields
    int RecordCount() const { return int(FRowCount); }
    int RecNo() const { return FRowCount == 0 ? 0 : int(FCurrent) + 1; }  // 1-based
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return FRowCount == 0; }

    // Fields of the current row. FieldByName compares names without regard
    // to case (accented letters too) and raises Exception "Campo '<name>'
    // não encontrado" when absent; FindField answers nullptr. Names are found
    // through the index built by SetFieldDefs; of two fields with one name,
    // the first.
    TField& Fields(int index);
    TField& FieldByName(std::string_view name);
    TField* FindField(std::string_view name);
    int FieldIndex(std::string_view name) const;  // -1 when absent

    // Direct cell access for grids and copies, row and column from 0.
    bool CellIsNull(size_t row, int column) const;
    Variant CellValue(size_t row, int column) const;
    std::string CellText(size_t row, int column) const;
    // The text of a cell of a text column where it lies, without a copy
    // ("" for NULL); valid until rows are added or the fields change. False
    // for columns of other types, whose text CellText formats.
    bool CellTextView(size_t row, int column, std::string_view& text) const;

    // Bytes held by the rows (for memory checks).
    size_t MemoryUsed() const;

    // Changes whenever the fields may have changed (SetFieldDefs, Close, a
    // swap or move), and no two data sets of the process ever share one: a
    // reader that found the positions of its columns keeps them while the
    // generation stays.
    uint64_t Generation() const { return FGeneration; }

private:
    friend class TField;
    struct Column;
    std::vector<TFieldDef> FDefs;
    std::vector<std::unique_ptr<Column>> FColumns;
    std::vector<std::unique_ptr<TField>> FFields;
    std::unordered_map<std::string, int> FNameIndex;  // folded name -> first field of that name
    uint64_t FGeneration;
    size_t FRowCount = 0;
    size_t FCurrent = 0;
    int FFilling = -1;  // next column of the row being appended, -1 when none
    bool FActive = false;
    bool FEof = true;
    bool FBof = true;
};
