/*
 * Keeps a result set in memory column by column and lets a cursor walk its rows. SetFieldDefs
 * builds the columns, the fields and the name index; rows are then added between BeginRow and
 * EndRow, one value per column from left to right, each converted to its column's storage as it
 * arrives. Fields hold no data: they read the cell at the owner's current row and convert it on
 * demand. A row number indexes every column alike, so the columns must grow in step. Replacing or
 * swapping the contents gives the set a new generation number.
 */
#include "platform/DataSet.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace {

enum class Kind { Text, Int, Float, Money };

// Picks the storage, not the type handed back: booleans live as integers and dates as
// floating-point day values. Types not listed here are stored as text.
Kind kindOf(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftBoolean:
            return Kind::Int;
        case TFieldType::ftFloat:
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            return Kind::Float;
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
            return Kind::Money;
        default:
            return Kind::Text;
    }
}

// After trimming, the first character decides: "Sim", "true", "yes" and "1" are true, while "N",
// "0" and an empty text are false.
bool textIsTrue(std::string_view text) {
    std::string t = SysUtils::Trim(text);
    if (t.empty()) return false;
    char c = t[0];
    return c == 'S' || c == 's' || c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1' ||
           SysUtils::SameText(t, "true");
}

// Generations are drawn from one counter for the whole process, so a data
// set made where another was freed never takes over its generation.
uint64_t nextGeneration() {
    static std::atomic<uint64_t> counter{0};
    // Relaxed order is enough, because callers need distinct numbers and use the counter to
    // publish nothing else. The first number given out is 1.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The key a name is found by: compared as AnsiSameText compares, so ASCII
// names (nearly all) are folded in place and others as UTF-8.
std::string foldedName(std::string_view name) {
    for (unsigned char c : name) {
        // One byte outside ASCII sends the whole name through the UTF-8 conversion, since the loop
        // below only knows the letters a to z.
        if (c >= 0x80) return Utf8::UpperCase(name);
    }
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

// The storage of one column. Each finished cell has one entry in nulls and one in the vector its
// kind uses (ints, floats or ends), so the same row number works in both; the other vectors stay
// empty. The kind is fixed by the field type at construction.
struct TMemDataSet::Column {
    Kind kind;
    TFieldType type;
    std::vector<uint8_t> nulls;
    std::vector<int64_t> ints;     // Int and Money (scaled)
    std::vector<double> floats;    // Float
    std::string arena;             // Text: every row's bytes, back to back
    std::vector<uint32_t> ends;    // Text: end offset of each row in arena
    // Money: the rows whose value fixed point cannot hold, as their text.
    // The cell reads as that text, and as money it raises when it is read,
    // so that such a value refuses its row, not the whole result.
    std::map<size_t, std::string> kept;

    // Reads the kind from the type once, so that later switches need not look at the field type
    // except where several types share a kind.
    explicit Column(TFieldType t) : kind(kindOf(t)), type(t) {}

    void reserve(size_t rows) {
        nulls.reserve(rows);
        if (kind == Kind::Int || kind == Kind::Money) ints.reserve(rows);
        if (kind == Kind::Float) floats.reserve(rows);
        if (kind == Kind::Text) ends.reserve(rows);
    }

    void pushNull() {
        nulls.push_back(1);
        // A null still takes a slot in the value vector; without it every later row would read its
        // neighbour's value.
        pushZero();
    }

    void pushZero() {
        switch (kind) {
            case Kind::Int:
            case Kind::Money: ints.push_back(0); break;
            case Kind::Float: floats.push_back(0.0); break;
            // Repeating the current end makes a cell of no bytes.
            case Kind::Text: ends.push_back(uint32_t(arena.size())); break;
        }
    }

    void pushText(std::string_view text) {
        if (kind != Kind::Text) {
            // A text meant for a number, date or money column takes the converting path, so that
            // all storing rules stay in pushValue.
            pushValue(Variant(text));
            return;
        }
        // The offsets in ends have 32 bits, so the bytes of a text column must stay within
        // 4294967295. The test comes before anything is pushed, which leaves the column as it was
        // when it raises.
        if (arena.size() + text.size() > std::numeric_limits<uint32_t>::max()) {
            throw Exception("Resultado grande demais para a memória do conjunto de dados");
        }
        // An empty text is marked as not null here. It has the same zero length as a null cell,
        // and only this flag tells the two apart.
        nulls.push_back(0);
        arena.append(text);
        ends.push_back(uint32_t(arena.size()));
    }

    void pushValue(const Variant& value) {
        if (value.IsNullOrEmpty()) {
            pushNull();
            return;
        }
        // Conversions run before their push_back, so one that throws leaves both vectors at their
        // old length. The null flag is pushed once after the switch; the text case returns early
        // because pushText has already pushed it.
        switch (kind) {
            case Kind::Text: pushText(VarToStr(value)); return;
            case Kind::Int:
                // Text for a boolean column follows textIsTrue, the same rule TField::AsBoolean
                // applies to text cells.
                ints.push_back(type == TFieldType::ftBoolean ? (value.IsText() ? textIsTrue(value.AsString())
                                                                               : value.AsBoolean())
                                                             : value.AsInt64());
                break;
            case Kind::Float:
                floats.push_back(type == TFieldType::ftFloat ? value.AsDouble() : value.AsDateTime().Value());
                break;
            case Kind::Money: {
                std::optional<Currency> money = moneyOf(value);
                if (!money) {
                    // The flag of this row is not pushed yet, so nulls.size() is the index of the
                    // row being added. The 0 in ints only holds the place.
                    kept.emplace(nulls.size(), VarToStr(value));
                    ints.push_back(0);
                    break;
                }
                ints.push_back(money->Scaled());
                break;
            }
        }
        nulls.push_back(0);
    }

    // Turns a refused conversion into an empty result, so that pushValue can keep the original
    // text instead of failing the fill.
    static std::optional<Currency> moneyOf(const Variant& value) {
        try {
            return value.AsCurrency();
        } catch (const Exception&) {
            return std::nullopt;
        }
    }

    std::string_view text(size_t row) const {
        // Each row starts where the one before ended. The rows "ab", "" and "cde" give the ends 2,
        // 2 and 5, so row 2 starts at 2 and has 3 bytes. The view points into arena and is lost
        // when arena grows.
        uint32_t begin = row == 0 ? 0 : ends[row - 1];
        return std::string_view(arena).substr(begin, ends[row] - begin);
    }

    // Rebuilds a variant of the column's own type, since the shared storage no longer shows
    // whether an integer was a boolean, a smallint or a large one.
    Variant value(size_t row) const {
        if (nulls[row]) return Variant::Null();
        switch (kind) {
            case Kind::Text: return Variant(text(row));
            case Kind::Int:
                if (type == TFieldType::ftBoolean) return Variant(ints[row] != 0);
                if (type == TFieldType::ftLargeint) return Variant::OfType(varInt64, ints[row]);
                if (type == TFieldType::ftSmallint) return Variant::OfType(varSmallint, ints[row]);
                return Variant::OfType(varInteger, ints[row]);
            case Kind::Float:
                if (type == TFieldType::ftFloat) return Variant(floats[row]);
                return Variant(TDateTime(floats[row]));
            case Kind::Money:
                // The kept text must be looked for before ints is used, where such a row holds
                // just a placeholder 0. The empty test spares ordinary columns the lookup.
                if (!kept.empty()) {
                    auto it = kept.find(row);
                    if (it != kept.end()) return Variant(it->second);
                }
                return Variant(Currency::FromScaled(ints[row]));
        }
        return Variant();
    }

    size_t bytes() const {
        size_t keptBytes = 0;
        for (const auto& [row, text] : kept) keptBytes += sizeof(row) + text.capacity();
        // Counts capacity rather than size, so space set aside by reserve is included. The map's
        // own nodes are not counted, which makes this an estimate.
        return nulls.capacity() + ints.capacity() * sizeof(int64_t) + floats.capacity() * sizeof(double) +
               arena.capacity() + ends.capacity() * sizeof(uint32_t) + keptBytes;
    }
};

TMemDataSet::TMemDataSet() : FGeneration(nextGeneration()) {}
TMemDataSet::~TMemDataSet() = default;

// Starts from a freshly constructed set and swaps, so the source ends up with that fresh state and
// both sets have new generations.
TMemDataSet::TMemDataSet(TMemDataSet&& other) noexcept : TMemDataSet() { Swap(other); }

TMemDataSet& TMemDataSet::operator=(TMemDataSet&& other) noexcept {
    // Without this test an assignment to itself would reach Close and lose the contents.
    if (this != &other) {
        Swap(other);
        other.Close();
    }
    return *this;
}

void TMemDataSet::Swap(TMemDataSet& other) noexcept {
    if (this == &other) return;
    std::swap(FDefs, other.FDefs);
    std::swap(FColumns, other.FColumns);
    std::swap(FFields, other.FFields);
    std::swap(FNameIndex, other.FNameIndex);
    std::swap(FRowCount, other.FRowCount);
    std::swap(FCurrent, other.FCurrent);
    std::swap(FFilling, other.FFilling);
    std::swap(FActive, other.FActive);
    std::swap(FEof, other.FEof);
    std::swap(FBof, other.FBof);
    // Fields move with their columns and point back to their owner, so both sides must be
    // redirected. A TField reference taken before the swap afterwards belongs to the other data
    // set.
    for (auto& field : FFields) field->FOwner = this;
    for (auto& field : other.FFields) field->FOwner = &other;
    // Both sets now hold other contents, so a generation number remembered from before the swap
    // matches neither of them.
    FGeneration = nextGeneration();
    other.FGeneration = nextGeneration();
}

// Position i means the same field in FDefs, FColumns and FFields, and the name index stores that
// position. Close runs first and destroys the old fields, so references to them must not be used
// after this call.
void TMemDataSet::SetFieldDefs(std::vector<TFieldDef> defs) {
    Close();
    FDefs = std::move(defs);
    FNameIndex.reserve(FDefs.size());
    for (size_t i = 0; i < FDefs.size(); ++i) {
        FColumns.push_back(std::make_unique<Column>(FDefs[i].DataType));
        FFields.push_back(std::unique_ptr<TField>(new TField(this, int(i))));
        FNameIndex.emplace(foldedName(FDefs[i].Name), int(i));  // a repeated name keeps its first field
    }
}

void TMemDataSet::Reserve(size_t rows) {
    // Text columns get room for their offsets only; their bytes still grow as values arrive.
    for (auto& c : FColumns) c->reserve(rows);
}

namespace {
[[noreturn]] void tooManyValues() { throw Exception("Valores demais para a linha do conjunto de dados"); }
}  // namespace

void TMemDataSet::AppendRow(const std::vector<Variant>& values) {
    // Checked before BeginRow, so a list that is too long leaves no row open. A shorter list is
    // filled up with nulls.
    if (values.size() > FColumns.size()) tooManyValues();
    BeginRow();
    for (size_t i = 0; i < FColumns.size(); ++i) {
        if (i < values.size()) SetValue(values[i]); else SetNull();
    }
    EndRow();
}

void TMemDataSet::BeginRow() {
    // FFilling is -1 while no row is open and otherwise the position of the next column to fill.
    if (FFilling >= 0) throw Exception("Linha anterior do conjunto de dados não terminada");
    FFilling = 0;
}

void TMemDataSet::SetNull() {
    // Catches both a value given with no open row and one beyond the last column.
    if (FFilling < 0 || FFilling >= int(FColumns.size())) tooManyValues();
    FColumns[FFilling++]->pushNull();
}

void TMemDataSet::SetText(std::string_view text) {
    if (FFilling < 0 || FFilling >= int(FColumns.size())) tooManyValues();
    FColumns[FFilling++]->pushText(text);
}

// The typed setters all go through a variant, so the column's type decides how a value is stored,
// whichever setter was called.
void TMemDataSet::SetInteger(int64_t value) { SetValue(Variant::OfType(varInt64, value)); }
void TMemDataSet::SetFloat(double value) { SetValue(Variant(value)); }
void TMemDataSet::SetCurrency(Currency value) { SetValue(Variant(value)); }
void TMemDataSet::SetDateTime(TDateTime value) { SetValue(Variant(value)); }
void TMemDataSet::SetBoolean(bool value) { SetValue(Variant(value)); }

void TMemDataSet::SetValue(const Variant& value) {
    if (FFilling < 0 || FFilling >= int(FColumns.size())) tooManyValues();
    FColumns[FFilling++]->pushValue(value);
}

void TMemDataSet::EndRow() {
    // Columns not reached become null, so that all columns end at the same length. The row is
    // counted only after this, and until then the cursor cannot move to it. BeginRow must have
    // come before.
    while (FFilling >= 0 && FFilling < int(FColumns.size())) {
        FColumns[FFilling++]->pushNull();
    }
    FFilling = -1;
    ++FRowCount;
}

// Drops the definitions along with the rows, which destroys the TField objects; references to them
// end here. The new generation marks the change for whoever compares it.
void TMemDataSet::Close() {
    FDefs.clear();
    FColumns.clear();
    FFields.clear();
    FNameIndex.clear();
    FGeneration = nextGeneration();
    FRowCount = 0;
    FCurrent = 0;
    FFilling = -1;
    FActive = false;
    FEof = FBof = true;
}

void TMemDataSet::EmptyDataSet() {
    // Only the storage is rebuilt, from the column's type. Definitions, fields and name index
    // stay, so TField references remain usable and the generation does not change.
    for (auto& c : FColumns) *c = Column(c->type);
    FRowCount = 0;
    FCurrent = 0;
    FEof = FBof = true;
}

void TMemDataSet::SetRecNo(int recNo) {
    if (FRowCount == 0) return;
    // Record numbers count from 1 and are pulled into range: with three rows, 0 goes to the first
    // and 9 to the third. An empty set ignores the call.
    if (recNo < 1) recNo = 1;
    if (size_t(recNo) > FRowCount) recNo = int(FRowCount);
    FCurrent = size_t(recNo - 1);
    FEof = FBof = false;
}

void TMemDataSet::First() {
    FCurrent = 0;
    FBof = true;
    // Set at once for an empty set, so a loop that tests the end before reading does not enter.
    FEof = FRowCount == 0;
}

void TMemDataSet::Last() {
    FCurrent = FRowCount == 0 ? 0 : FRowCount - 1;
    FEof = true;
    FBof = FRowCount == 0;
    if (FRowCount > 0) FEof = false;
}

void TMemDataSet::Next() {
    FBof = false;
    if (FCurrent + 1 < FRowCount) {
        ++FCurrent;
    } else {
        // Going past the last row sets the flag but leaves FCurrent there, so fields still read
        // the last row. Adding to FCurrent, rather than taking 1 from the row count, also covers
        // an empty set.
        FEof = true;
    }
}

void TMemDataSet::Prior() {
    FEof = false;
    // On the first row the cursor stays where it is and only the flag records the attempt, so the
    // index cannot drop below 0.
    if (FCurrent > 0) {
        --FCurrent;
    } else {
        FBof = true;
    }
}

int TMemDataSet::FieldIndex(std::string_view name) const {
    if (FNameIndex.empty()) return -1;
    // The name has to be folded exactly as SetFieldDefs folded it, or the lookup misses. The
    // result is the position shared by columns and fields.
    auto it = FNameIndex.find(foldedName(name));
    return it == FNameIndex.end() ? -1 : it->second;
}

TField& TMemDataSet::Fields(int index) {
    if (index < 0 || index >= int(FFields.size())) {
        throw Exception("Índice de campo fora do intervalo: " + std::to_string(index));
    }
    return *FFields[index];
}

TField* TMemDataSet::FindField(std::string_view name) {
    int index = FieldIndex(name);
    return index < 0 ? nullptr : FFields[index].get();
}

TField& TMemDataSet::FieldByName(std::string_view name) {
    // For callers that require the column: an unknown name raises with the name in the message,
    // where FindField gives a null pointer.
    TField* field = FindField(name);
    if (!field) throw Exception("Campo '" + std::string(name) + "' não encontrado");
    return *field;
}

// Row and column are used as they come, so the caller must pass a row below the row count and a
// valid column; TField checks for an empty set first.
bool TMemDataSet::CellIsNull(size_t row, int column) const { return FColumns[column]->nulls[row] != 0; }
Variant TMemDataSet::CellValue(size_t row, int column) const { return FColumns[column]->value(row); }

std::string TMemDataSet::CellText(size_t row, int column) const {
    const Column& c = *FColumns[column];
    if (c.nulls[row]) return "";
    // Text is copied straight from the arena, without building a variant. Other kinds take their
    // text from VarToStr.
    if (c.kind == Kind::Text) return std::string(c.text(row));
    return VarToStr(c.value(row));
}

bool TMemDataSet::CellTextView(size_t row, int column, std::string_view& text) const {
    const Column& c = *FColumns[column];
    // False means the column is not stored as text and the argument was left alone, so CellText
    // has to be used. A null cell answers true with an empty view. The view lasts only while the
    // column is not changed.
    if (c.kind != Kind::Text) return false;
    text = c.nulls[row] ? std::string_view() : c.text(row);
    return true;
}

size_t TMemDataSet::MemoryUsed() const {
    size_t total = 0;
    for (const auto& c : FColumns) total += c->bytes();
    return total;
}

// TField


const std::string& TField::FieldName() const { return FOwner->FDefs[FIndex].Name; }
TFieldType TField::DataType() const { return FOwner->FDefs[FIndex].DataType; }
int TField::Size() const { return FOwner->FDefs[FIndex].Size; }

bool TField::IsNull() const {
    // An empty set leaves FCurrent at 0, where there is no cell to read, so it counts as null.
    if (FOwner->FRowCount == 0) return true;
    return FOwner->CellIsNull(FOwner->FCurrent, FIndex);
}

Variant TField::Value() const {
    if (FOwner->FRowCount == 0) return Variant::Null();
    return FOwner->CellValue(FOwner->FCurrent, FIndex);
}

std::string TField::AsString() const {
    if (FOwner->FRowCount == 0) return "";
    return FOwner->CellText(FOwner->FCurrent, FIndex);
}

namespace {

// A conversion of the field's value; its refusal names the column and the
// value.
template <class F>
auto converte(const TField& field, const Variant& value, F conversao) {
    try {
        // Both handlers catch by reference, extend the message and rethrow the same object, so
        // callers still see the original exception type. Other exceptions pass through unchanged.
        return conversao(value);
    } catch (EConvertError& e) {
        AddColumnContext(e, field.FieldName(), value);
        throw;
    } catch (EMathError& e) {
        AddColumnContext(e, field.FieldName(), value);
        throw;
    }
}

}  // namespace

int TField::AsInteger() const {
    Variant v = Value();
    // Null reads as zero here and in the other numeric and date getters; a caller that must tell
    // null from 0 asks IsNull.
    return v.IsNull() ? 0 : converte(*this, v, [](const Variant& x) { return x.AsInteger(); });
}

int64_t TField::AsLargeInt() const {
    Variant v = Value();
    return v.IsNull() ? 0 : converte(*this, v, [](const Variant& x) { return x.AsInt64(); });
}

double TField::AsFloat() const {
    Variant v = Value();
    return v.IsNull() ? 0.0 : converte(*this, v, [](const Variant& x) { return x.AsDouble(); });
}

Currency TField::AsCurrency() const {
    Variant v = Value();
    return v.IsNull() ? Currency() : converte(*this, v, [](const Variant& x) { return x.AsCurrency(); });
}

TDateTime TField::AsDateTime() const {
    Variant v = Value();
    return v.IsNull() ? TDateTime(0.0) : converte(*this, v, [](const Variant& x) { return x.AsDateTime(); });
}

bool TField::AsBoolean() const {
    Variant v = Value();
    if (v.IsNull()) return false;
    // Text cells are judged by textIsTrue, so "S" in a text column is true and unknown words are
    // false instead of raising.
    if (v.IsText()) return textIsTrue(v.AsString());
    return converte(*this, v, [](const Variant& x) { return x.AsBoolean(); });
}

void AddColumnContext(Exception& failure, std::string_view column, const Variant& value) {
    // The marker already in the message shows that an inner read has named its column, so an outer
    // handler adds nothing.
    if (failure.Message().find(" (coluna ") != std::string::npos) return;  // named once, where it was read
    std::string text;
    // Writing the value as text can fail too, and an exception leaving this function would hide
    // the failure being described.
    try {
        text = VarToStr(value);
    } catch (const Exception&) {
        text = "?";  // a value that has no text (a date out of every range)
    }
    // A failure on the text abc in column TOTAL gains the ending (coluna TOTAL, valor "abc").
    failure.SetMessage(failure.Message() + " (coluna " + std::string(column) + ", valor \"" + text + "\")");
}
