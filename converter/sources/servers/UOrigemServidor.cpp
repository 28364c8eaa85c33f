/*
 * Makes a source connection for each kind of server, by the same steps: ask the driver for the
 * settings kept under secao, deal with a missing answer, and pass the settings to the matching
 * factory. The functions differ in that second step, since AbreMySQL returns nullptr where the
 * others throw.
 */
#include "converter/sources/servers/UOrigemServidor.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UDriver.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"

namespace UOrigemServidor {

std::unique_ptr<TSourceConnection> AbrePostgres(TDriver& driver, const std::string& secao) {
    TInterfacePtr<IDatabaseConfig> config = driver.PedeServidor(secao);
    if (!config) {
        throw EDriverInitializationError(SemConexao);
    }
    return ConexaoPorProtocolo("postgresql", *config);
}

std::unique_ptr<TSourceConnection> AbreSQLServer(TDriver& driver, const std::string& secao, const char* semConexao) {
    TInterfacePtr<IDatabaseConfig> config = driver.PedeServidor(secao);
    // The message comes from the caller here, so each driver can word its own refusal.
    if (!config) {
        throw EDriverInitializationError(semConexao);
    }
    return ConexaoSQLServer(*config);
}

std::unique_ptr<TSourceConnection> AbreODBC(TDriver& driver, const std::string& secao) {
    TInterfacePtr<IDatabaseConfig> config = driver.PedeServidor(secao, true);
    if (!config) {
        throw EDriverInitializationError(SemConexao);
    }
    return ConexaoODBC(config->GetDatabase(), *config);
}

std::unique_ptr<TSourceConnection> AbreMySQL(TDriver& driver, const std::string& secao) {
    TInterfacePtr<IDatabaseConfig> config = driver.PedeServidor(secao);
    // A caller has to check for this nullptr, as no exception tells it that the user gave no
    // server.
    if (!config) {
        return nullptr;
    }
    return ConexaoMySQL(*config);
}

}  // namespace UOrigemServidor
