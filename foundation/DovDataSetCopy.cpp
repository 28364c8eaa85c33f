/*
 * Moves values between objects and data set rows by matching property names with field names.
 * Writing goes through TDataSetRow, which gathers the values and hands them to the data set only
 * at Post, so an exception in ObjectToDataSet appends no row. Loading reads the data set's current
 * row directly.
 */
#include "foundation/DovDataSetCopy.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdint>

// Every field starts as Null and stays so unless set. SetValue uses the data set's field index as
// the position in this vector, so the fields must not change before Post, and the data set must
// outlive the row.
TDataSetRow::TDataSetRow(TMemDataSet& dataSet)
    : FDataSet(dataSet), FValues(size_t(dataSet.FieldCount()), Variant::Null()) {}

void TDataSetRow::SetValue(std::string_view name, const Variant& value) {
    int index = FDataSet.FieldIndex(name);
    if (index < 0) {
        FDataSet.FieldByName(name);  // raises the data set's own error
        // Keeps a negative index from being cast to size_t and used on the vector.
        return;
    }
    FValues[size_t(index)] = value;
}

void TDataSetRow::Post() { FDataSet.AppendRow(FValues); }

void LoadObjectFromDataSet(TPersistent& object, TMemDataSet& dataSet) {
    TClass cls = object.ClassType();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField& field = dataSet.Fields(i);
        const TPropertyInfo* property = cls->FindProperty(field.FieldName());
        if (property == nullptr || !property->Set) {
            continue;
        }
        property->Set(object, field.IsNull() ? Variant::Null() : field.Value());
    }
}

void ObjectToDataSet(TDataSetRow& row, const TPersistent& object) {
    std::vector<const TPropertyInfo*> properties;
    for (const TPropertyInfo& p : object.ClassType()->Properties()) {
        properties.push_back(&p);
    }
    // CompareText ignores case; the stable sort leaves names that are equal under it in the order
    // of Properties().
    std::stable_sort(properties.begin(), properties.end(), [](const TPropertyInfo* a, const TPropertyInfo* b) {
        return SysUtils::CompareText(a->Name, b->Name) < 0;
    });
    for (const TPropertyInfo* p : properties) {
        if (!row.HasField(p->Name)) {
            continue;
        }
        Variant value = p->Get(object);
        switch (p->Kind) {
        case TPropertyKind::Integer:
        case TPropertyKind::Int64:
        case TPropertyKind::Enumeration:
            row.SetValue(p->Name, Variant((long long)value.AsInt64()));
            break;
        case TPropertyKind::Boolean:
            row.SetValue(p->Name, Variant(value.AsBoolean()));
            break;
        case TPropertyKind::Char:
        case TPropertyKind::String:
            row.SetValue(p->Name, Variant(VarToStr(value)));
            break;
        case TPropertyKind::Float:
            row.SetValue(p->Name, value);
            break;
        }
    }
    // Written after the properties, so the address replaces what a property of the same name has
    // set. It is usable only while the object lives.
    if (row.HasField("InstanceRef")) {
        row.SetValue("InstanceRef", Variant((long long)reinterpret_cast<intptr_t>(&object)));
    }
}

void ObjectToDataSet(TMemDataSet& dataSet, const TPersistent& object) {
    TDataSetRow row(dataSet);
    ObjectToDataSet(row, object);
    row.Post();
}

// Rows are added without clearing earlier ones, and items must hold no null pointer. A callback
// replaces the property copy entirely, so one that only adds fields has to call ObjectToDataSet
// itself.
void CollectionToDataSet(TMemDataSet& dataSet, const std::vector<TPersistent*>& items,
                         const TRowCallback& callback) {
    for (TPersistent* item : items) {
        TDataSetRow row(dataSet);
        if (callback) {
            callback(row, *item);
        } else {
            ObjectToDataSet(row, *item);
        }
        row.Post();
    }
    dataSet.First();
}

Variant FieldValueDef(TMemDataSet& dataSet, std::string_view fieldName, const Variant& fallback) {
    TField* field = dataSet.FindField(fieldName);
    if (field == nullptr || field->IsNull()) {
        return fallback;
    }
    return field->Value();
}

bool TryFindField(TMemDataSet& dataSet, std::string_view fieldName, TField*& field) {
    field = dataSet.FindField(fieldName);
    return field != nullptr;
}

TField* FindAnyField(TMemDataSet& dataSet, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (TField* field = dataSet.FindField(name)) {
            return field;
        }
    }
    return nullptr;
}
