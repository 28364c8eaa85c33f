/*
 * Turns the file chosen through the driver into a source connection; the question comes first, so
 * when it raises, neither the credentials nor the connection is reached.
 */
#include "converter/sources/files/UOrigemFirebird.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UDriver.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "platform/SourceConnection.h"

namespace UOrigemFirebird {

std::unique_ptr<TSourceConnection> Abre(TDriver& driver, const std::string& filtro, const std::string& pastaInicial) {
    std::string arquivo;
    driver.AbreBancoOrigem(pastaInicial, filtro, arquivo);
    TCredenciaisFirebird credenciais = UCredenciaisFirebird::Atuais();
    return ConexaoFirebird(arquivo, credenciais.Usuario, credenciais.Senha);
}

}  // namespace UOrigemFirebird
