/*
 * Turns the driver's answer about the server into a MySQL connection; callers must test the result
 * for nullptr before using it.
 */
#include "converter/sources/servers/UOrigemMySQL.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UDriver.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"

namespace UOrigemMySQL {

std::unique_ptr<TSourceConnection> Abre(TDriver& driver, const std::string& secao) {
    TInterfacePtr<IDatabaseConfig> config = driver.PedeServidor(secao);
    if (!config) {
        return nullptr;
    }
    return ConexaoMySQL(*config);
}

}  // namespace UOrigemMySQL
