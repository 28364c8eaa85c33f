#pragma once
// One JSON object built by named puts, and its text (the acquirers'
// settlement-file layouts are written with it). Reference counted: hold it
// through TInterfacePtr<IJsonWrapper>.

#include "foundation/DovInterfaces.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IJsonSource : public virtual IInterface {
public:
    static constexpr TGUID IID{"IJsonSource"};
    // The wrapped JSON object.
    virtual const nlohmann::json& GetJson() = 0;
};

// Each put sets the member name of the object; a member of that name that
// is already there is replaced.
class IJsonWrapper : public virtual IInterface {
public:
    static constexpr TGUID IID{"IJsonWrapper"};
    // When value implements IJsonSource, a copy of its object; otherwise
    // nothing happens.
    virtual void PutObject(std::string_view name, IInterface* value) = 0;
    virtual void Put(std::string_view name, std::string_view value) = 0;  // a string
    virtual void Put(std::string_view name, int value) = 0;               // a number
    // The fixed-point value as a number (12.5 for 12.5).
    virtual void PutCurrency(std::string_view name, Currency value) = 0;
    // A string: the date and time as they are, ISO 8601 with "Z" appended
    // ("2024-03-05T14:30:00.000Z"); no zone conversion.
    virtual void PutDate(std::string_view name, TDateTime value) = 0;
    virtual void PutStrings(std::string_view name, const std::vector<std::string>& values) = 0;  // an array
    // The object's text, compact.
    virtual std::string AsJson() = 0;

    // A put of a text literal is a string.
    void Put(std::string_view name, const char* value) { Put(name, std::string_view(value)); }
};

class TJsonWrapper : public TInterfacedObject, public IJsonSource, public IJsonWrapper {
public:
    TJsonWrapper();
    ~TJsonWrapper() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;

    const nlohmann::json& GetJson() override;

    using IJsonWrapper::Put;
    void PutObject(std::string_view name, IInterface* value) override;
    void Put(std::string_view name, std::string_view value) override;
    void Put(std::string_view name, int value) override;
    void PutCurrency(std::string_view name, Currency value) override;
    void PutDate(std::string_view name, TDateTime value) override;
    void PutStrings(std::string_view name, const std::vector<std::string>& values) override;
    std::string AsJson() override;

private:
    std::unique_ptr<nlohmann::json> FJson;
};

// A new wrapper of an empty object.
TInterfacePtr<IJsonWrapper> CreateJsonWrapper();
