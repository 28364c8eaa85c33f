/*
 * Builds Access connections from a file path and a password. Abre takes the path from the driver's
 * file question and hands it to Conexao, which adds the fixed user; Senha looks up the password a
 * driver passes in.
 */
#include "converter/sources/servers/UOrigemAccess.h"

#include "converter/engine/UConfig.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UDriver.h"
#include "platform/IniFile.h"
#include "platform/SourceConnection.h"

namespace UOrigemAccess {

std::unique_ptr<TSourceConnection> Conexao(const std::string& arquivo, const std::string& senha) {
    return ConexaoAccess(arquivo, Usuario, senha);
}

std::unique_ptr<TSourceConnection> Abre(TDriver& driver, const std::string& pastaInicial, const std::string& filtro,
                                        const std::string& senha, std::string* arquivo) {
    std::string escolhido;
    driver.AbreBancoOrigem(pastaInicial, filtro, escolhido);
    if (arquivo != nullptr) {
        *arquivo = escolhido;
    }
    return Conexao(escolhido, senha);
}

std::string Senha(std::string_view chave, std::string_view padrao) {
    // Both the configuration object and its ini file may be absent, so each is tested before
    // ReadString is reached.
    if (Configuracao == nullptr || !Configuracao->Ini) {
        return std::string(padrao);
    }
    return Configuracao->Ini->ReadString("Conversao", std::string(chave), std::string(padrao));
}

}  // namespace UOrigemAccess
