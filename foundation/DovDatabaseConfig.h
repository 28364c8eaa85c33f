#pragma once
// The settings of one database connection (server, database, user name,
// password), carried from configuration and connection screens to the code
// that opens connections. A reference-counted value: hold it through
// TInterfacePtr<IDatabaseConfig>.

#include "foundation/DovInterfaces.h"

#include <string>

class IDatabaseConfig : public virtual IInterface {
public:
    static constexpr TGUID IID{"IDatabaseConfig"};
    virtual std::string GetServer() const = 0;
    virtual std::string GetDatabase() const = 0;
    virtual std::string GetUserName() const = 0;
    virtual std::string GetPassword() const = 0;
    virtual int GetIntegerValue() const = 0;
};

class TDatabaseConfig : public TInterfacedObject, public IDatabaseConfig {
public:
    // The texts are kept as given.
    TDatabaseConfig(std::string server, std::string database, std::string userName, std::string password);

    static TInterfacePtr<IDatabaseConfig> Create(std::string server, std::string database, std::string userName,
                                                 std::string password);
    // The same with an empty server.
    static TInterfacePtr<IDatabaseConfig> CreateWithoutServer(std::string database, std::string userName,
                                                              std::string password);

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;

    std::string GetServer() const override { return FServer; }
    std::string GetDatabase() const override { return FDatabase; }
    std::string GetUserName() const override { return FUserName; }
    std::string GetPassword() const override { return FPassword; }
    // Never set: always 0.
    int GetIntegerValue() const override { return FIntegerValue; }

private:
    std::string FServer;
    std::string FDatabase;
    std::string FUserName;
    std::string FPassword;
    int FIntegerValue = 0;
};
