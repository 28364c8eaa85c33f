#pragma once
// A secret store of a test's own: what it is given, nothing else (the
// desktop's is not asked).

#include "platform/IniFile.h"
#include "platform/SecretStore.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TCofreTeste : public ISecretStore {
public:
    std::map<std::string, std::string, std::less<>> Senhas;
    std::optional<std::string> Lookup(std::string_view key) override {
        auto achada = Senhas.find(key);
        return achada == Senhas.end() ? std::nullopt : std::optional<std::string>(achada->second);
    }
    bool Store(std::string_view key, std::string_view, std::string_view secret) override {
        Senhas[std::string(key)] = secret;
        return true;
    }
    bool Remove(std::string_view key) override {
        if (auto achada = Senhas.find(key); achada != Senhas.end()) {
            Senhas.erase(achada);
        }
        return true;
    }
};

// What a reader of a driver's settings reads from Veredor's ini file of
// that text (in the folder) and a store that keeps the password given under
// chave (nullptr: none): ler(ini, store).
template <class F>
auto LeConfiguracao(const std::string& pasta, const char* ini, const char* chave, const char* guardada, F ler) {
    std::string arquivo = pasta + "/veredor.ini";
    {
        std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << ini;
    }
    TIniFile arquivoIni(arquivo);
    TCofreTeste cofre;
    if (guardada != nullptr) {
        cofre.Senhas[chave] = guardada;
    }
    return ler(arquivoIni, cofre);
}
