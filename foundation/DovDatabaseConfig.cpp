/*
 * Builds the connection settings object and hands it out through its reference-counted interface,
 * moving the texts from the factories into the fields.
 */
#include "foundation/DovDatabaseConfig.h"

TDatabaseConfig::TDatabaseConfig(std::string server, std::string database, std::string userName,
                                 std::string password)
    : FServer(std::move(server)),
      FDatabase(std::move(database)),
      FUserName(std::move(userName)),
      FPassword(std::move(password)) {}

TInterfacePtr<IDatabaseConfig> TDatabaseConfig::Create(std::string server, std::string database,
                                                       std::string userName, std::string password) {
    // The new object goes straight into the interface pointer, so callers of the factories never
    // hold it outside the reference count.
    return TInterfacePtr<IDatabaseConfig>(
        new TDatabaseConfig(std::move(server), std::move(database), std::move(userName), std::move(password)));
}

TInterfacePtr<IDatabaseConfig> TDatabaseConfig::CreateWithoutServer(std::string database, std::string userName,
                                                                    std::string password) {
    // An empty server text is the only sign that none was given.
    return Create("", std::move(database), std::move(userName), std::move(password));
}

HRESULT TDatabaseConfig::QueryInterface(const TGUID& iid, void** obj) {
    return DovInterfaces::QueryInterfaceOf<IDatabaseConfig>(this, iid, obj);
}
