#include "tests/support/TargetDatabase.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace TestSupport {

namespace {

void configure(TSQLConnection& connection, const std::string& path) {
    // The embedded engine checks no password; the user still names the owner.
    connection.Params().SetValue("DataBase", path);
    connection.Params().SetValue("User_Name", "SYSDBA");
    connection.Params().SetValue("Password", "masterkey");
}

// The fixture is built once into a template file, named after a hash of
// the fixture's text so a changed schema makes a new one; each test then
// starts from a copy of it, which costs far less than running the whole
// schema again. Test programs run in parallel: the template is made under a
// name of its own and renamed into place.
std::string templateDatabase() {
    static const std::string path = [] {
        std::ifstream in(FixturePath("vorn_schema.sql"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        char name[64];
        std::snprintf(name, sizeof name, "veredor-fixture-%016zx.fdb", std::hash<std::string>{}(text.str()));
        // Kept in the build tree when the test runner says where, so old
        // templates go with the build.
        const char* cache = std::getenv("VEREDOR_TEST_CACHE");
        auto cacheFolder = cache && *cache ? std::filesystem::path(cache) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(cacheFolder);
        auto target = cacheFolder / name;
        if (!std::filesystem::exists(target)) {
            TempDir folder;
            std::string file = folder.File("template.fdb");
            TSQLConnection connection;
            configure(connection, file);
            connection.Params().SetValue("ForcedWrites", "False");
            DovSqlScript::CreateDatabaseFromScript(connection, file, FixturePath("vorn_schema.sql").string());
            connection.Close();
            auto staged = target;
            staged += "." + std::to_string(::getpid());
            std::filesystem::copy_file(file, staged, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(staged, target);
        }
        return target.string();
    }();
    return path;
}

}  // namespace

void CopyTargetTemplate(const std::string& path) { std::filesystem::copy_file(templateDatabase(), path); }

TargetDatabase::TargetDatabase(const std::string& extraDdl)
    : FPath(FDir.File("vorn.fdb")), FConnection(std::make_unique<TSQLConnection>()) {
    std::filesystem::copy_file(templateDatabase(), FPath);
    configure(*FConnection, FPath);
    FConnection->Open();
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

void Executa(const std::string& sql, const std::vector<Variant>& valores) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        query->Params()[int(i)].SetValue(valores[i]);
    }
    query->ExecSQL();
}

std::unique_ptr<TSQLConnection> TargetDatabase::OpenSecondConnection() const {
    auto second = std::make_unique<TSQLConnection>();
    configure(*second, FPath);
    second->Open();
    return second;
}

}  // namespace TestSupport
