/*
 * Builds a JSON object member by member and turns it into text on request. A wrapper is nested in
 * another by copying its tree through IJsonSource, so later changes to the inner one do not show
 * in the outer.
 */
#include "foundation/DovJson.h"

#include "foundation/DovISO8601.h"

#include <nlohmann/json.hpp>

TJsonWrapper::TJsonWrapper() : FJson(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

// Defined here because the unique_ptr needs the complete json type to delete it, and the header
// only forward-declares it.
TJsonWrapper::~TJsonWrapper() = default;

HRESULT TJsonWrapper::QueryInterface(const TGUID& iid, void** obj) {
    return DovInterfaces::QueryInterfaceOf<IJsonSource, IJsonWrapper>(this, iid, obj);
}

const nlohmann::json& TJsonWrapper::GetJson() { return *FJson; }

void TJsonWrapper::PutObject(std::string_view name, IInterface* value) {
    // A null value or an object without IJsonSource leaves an existing member of that name
    // untouched.
    TInterfacePtr<IJsonSource> source = Supports<IJsonSource>(value);
    if (!source) {
        return;
    }
    // A copy first: an object put into itself copies what it held before.
    nlohmann::json copy = source->GetJson();
    (*FJson)[std::string(name)] = std::move(copy);
}

void TJsonWrapper::Put(std::string_view name, std::string_view value) { (*FJson)[std::string(name)] = value; }

void TJsonWrapper::Put(std::string_view name, int value) { (*FJson)[std::string(name)] = value; }

// Both sides become double before dividing; an integer division would turn 12.5 into 12.
void TJsonWrapper::PutCurrency(std::string_view name, Currency value) {
    (*FJson)[std::string(name)] = double(value.Scaled()) / double(Currency::Scale);
}

void TJsonWrapper::PutDate(std::string_view name, TDateTime value) {
    (*FJson)[std::string(name)] = DateTimeToISO8601(value, true);
}

void TJsonWrapper::PutStrings(std::string_view name, const std::vector<std::string>& values) {
    (*FJson)[std::string(name)] = values;
}

std::string TJsonWrapper::AsJson() {
    // Texts that are not valid UTF-8 are written with the replacement
    // character instead of failing the whole object.
    return FJson->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TInterfacePtr<IJsonWrapper> CreateJsonWrapper() { return TInterfacePtr<IJsonWrapper>(new TJsonWrapper()); }
