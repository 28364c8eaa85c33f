#include "tests/support/TargetDatabase.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"

namespace TestSupport {

namespace {

void configure(TSQLConnection& connection, const std::string& path) {
    // The embedded engine checks no password; the user still names the owner.
    connection.Params().SetValue("DataBase", path);
    connection.Params().SetValue("User_Name", "SYSDBA");
    connection.Params().SetValue("Password", "masterkey");
}

}  // namespace

TargetDatabase::TargetDatabase(const std::string& extraDdl)
    : FPath(FDir.File("vorn.fdb")), FConnection(std::make_unique<TSQLConnection>()) {
    configure(*FConnection, FPath);
    DovSqlScript::CreateDatabaseFromScript(*FConnection, FPath, FixturePath("vorn_schema.sql").string());
    if (!extraDdl.empty()) {
        DovSqlScript::RunScript(*FConnection, extraDdl);
    }
    FPool = std::make_unique<TThreadConnectionPool>(FConnection.get());
    ConnectionPool = FPool.get();
    CurrentConnection = FConnection.get();
}

TargetDatabase::~TargetDatabase() {
    if (ConnectionPool == FPool.get()) {
        ConnectionPool = nullptr;
    }
    if (CurrentConnection == FConnection.get()) {
        CurrentConnection = nullptr;
    }
    FPool.reset();
    FConnection.reset();
}

std::unique_ptr<TSQLConnection> TargetDatabase::OpenSecondConnection() const {
    auto second = std::make_unique<TSQLConnection>();
    configure(*second, FPath);
    second->Open();
    return second;
}

}  // namespace TestSupport
