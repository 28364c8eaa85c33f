#pragma once
// Copies between an object's published properties and the fields of an
// in-memory data set (grids and client data sets show records this way),
// and small look-ups of fields by name.

#include "foundation/DovPersistent.h"
#include "platform/DataSet.h"
#include "platform/Variant.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One row being appended to a data set, filled by field name.
class TDataSetRow {
public:
    explicit TDataSetRow(TMemDataSet& dataSet);
    TMemDataSet& DataSet() { return FDataSet; }
    bool HasField(std::string_view name) const { return FDataSet.FieldIndex(name) >= 0; }
    // Sets the field of that name; a name the data set lacks raises the data
    // set's field-not-found error.
    void SetValue(std::string_view name, const Variant& value);
    // Appends the row to the data set (values converted to the field types).
    void Post();

private:
    TMemDataSet& FDataSet;
    std::vector<Variant> FValues;
};

// For each field of the current row, in field order, whose name is a
// published property of object that can be written: the field's value is
// assigned to the property (a NULL field gives the property's empty value;
// a value the property cannot take raises EVariantTypeCastError). Other
// fields are skipped.
void LoadObjectFromDataSet(TPersistent& object, TMemDataSet& dataSet);

// For each published property of object, in order of property name, whose
// name is also a field of the row: integers, characters, Booleans,
// enumerations (as their ordinal number), floating values and texts are set.
// A field named "InstanceRef" receives the object's address as a 64-bit
// integer.
void ObjectToDataSet(TDataSetRow& row, const TPersistent& object);
// The same as a new row appended to dataSet.
void ObjectToDataSet(TMemDataSet& dataSet, const TPersistent& object);

using TRowCallback = std::function<void(TDataSetRow& row, TPersistent& item)>;
// One row per item, in order, filled by callback or by ObjectToDataSet;
// then the data set moves to its first row.
void CollectionToDataSet(TMemDataSet& dataSet, const std::vector<TPersistent*>& items,
                         const TRowCallback& callback = {});

// The field's value, or fallback when the data set has no such field or the
// value is NULL.
Variant FieldValueDef(TMemDataSet& dataSet, std::string_view fieldName, const Variant& fallback);
bool TryFindField(TMemDataSet& dataSet, std::string_view fieldName, TField*& field);
// The first of names that the data set has as a field; nullptr when none.
TField* FindAnyField(TMemDataSet& dataSet, std::initializer_list<std::string_view> names);
