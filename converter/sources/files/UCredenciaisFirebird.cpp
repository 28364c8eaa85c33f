/*
 * Reads the Firebird user and password on each call, starting from a copy of the process-wide
 * defaults, so a missing key or an unloaded configuration falls back to them and no call alters
 * them.
 */
#include "converter/sources/files/UCredenciaisFirebird.h"

#include "converter/engine/UConfig.h"
#include "platform/IniFile.h"

TCredenciaisFirebird CredenciaisFirebirdPadrao;

namespace UCredenciaisFirebird {

TCredenciaisFirebird Le(const TIniFile* ini) {
    TCredenciaisFirebird credenciais = CredenciaisFirebirdPadrao;
    if (ini != nullptr) {
        credenciais.Usuario = ini->ReadString("Conversao", "UsuarioOrigem", credenciais.Usuario);
        credenciais.Senha = ini->ReadString("Conversao", "SenhaOrigem", credenciais.Senha);
    }
    return credenciais;
}

TCredenciaisFirebird Atuais() { return Le(Configuracao != nullptr ? Configuracao->Ini.get() : nullptr); }

}  // namespace UCredenciaisFirebird
