/*
 * Layers a driver's connection settings: the given defaults first, then the ini section, where a
 * missing key keeps the default, with the password looked up in the secret store before the ini.
 */
#include "converter/sources/servers/UCredenciaisODBC.h"

#include "converter/engine/UConfig.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"

#include <optional>

namespace UCredenciaisODBC {

TCredenciaisODBC Le(std::string_view secao, const TCredenciaisODBC& padrao, const TIniFile* ini,
                    ISecretStore& store) {
    TCredenciaisODBC credenciais = padrao;
    std::string nome(secao);
    if (ini != nullptr) {
        credenciais.DSN = ini->ReadString(nome, "DSN", credenciais.DSN);
        credenciais.Usuario = ini->ReadString(nome, "Usuario", credenciais.Usuario);
    }
    // A stored password wins even when empty, since the test is whether an entry exists; the ini's
    // Senha is then not read.
    if (std::optional<std::string> guardada = store.Lookup(nome)) {
        credenciais.Senha = *guardada;
    } else if (ini != nullptr) {
        credenciais.Senha = ini->ReadString(nome, "Senha", credenciais.Senha);
    }
    return credenciais;
}

TCredenciaisODBC Atuais(std::string_view secao, const TCredenciaisODBC& padrao) {
    return Le(secao, padrao, Configuracao != nullptr ? Configuracao->Ini.get() : nullptr, UserSecretStore());
}

}  // namespace UCredenciaisODBC
