#pragma once
// Access source files of the driver tests. Nothing on this platform writes
// an Access file, so a test describes its file's tables (Jet's column types,
// the rows) and makes a stand-in file of that name: when a connection opens
// it, the tables are staged from the description into the staged copy, in
// the form libmdb's reading gives them, and the driver's SQL runs on them
// as on a real file's. Files that were not made here are read by libmdb.
//
//     FixturaAccess::Cria(pasta + "/xburg.mdb", {{
//         {"cardpro", {{"E_COD", TStagingType::Integer}, {"E_NOM", TStagingType::Text, 40}},
//          {{1, "X-BURGUER"}, {2, Variant::Null()}}},
//     }});

#include "platform/LeitorAccess.h"
#include "platform/SourceJet.h"
#include "converter/engine/UConfig.h"
#include "converter/engine/UDriver.h"
#include "platform/DateTime.h"
#include "platform/SourceStaging.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <filesystem>
#include <fstream>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FixturaAccess {

struct TTabela {
    std::string Nome;
    std::vector<TStagingColumn> Colunas;
    std::vector<std::vector<Variant>> Linhas;
};

struct TArquivo {
    std::vector<TTabela> Tabelas;
    std::string Senha;  // the database password the file carries ("" none)
};

// What the stand-in files hold: no Access file, so that libmdb never takes
// one for a real file.
inline constexpr const char* ConteudoSubstituto = "arquivo de teste: tabelas descritas pelo teste\n";

namespace Detalhe {

inline std::string chave(const std::string& caminho) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(caminho, ec);
    return ec ? caminho : p.string();
}

inline std::map<std::string, TArquivo>& arquivos() {
    static std::map<std::string, TArquivo> mapa;
    return mapa;
}

inline void estagia(TStagingDatabase& db, const std::string& arquivo, const std::string& senha,
                    const std::string& schema) {
    auto achado = arquivos().find(chave(arquivo));
    if (achado == arquivos().end()) {
        LeitorAccess::Stage(db, arquivo, {.Password = senha, .Schema = schema});
        return;
    }
    const TArquivo& fixture = achado->second;
    if (!fixture.Senha.empty() && fixture.Senha != senha) {
        throw EStagingError(arquivo, "a senha do banco de dados não confere");
    }
    TStagingFile staging(db, arquivo, schema);
    for (const TTabela& tabela : fixture.Tabelas) {
        staging.AddTable(tabela.Nome, tabela.Colunas);
        for (const std::vector<Variant>& linha : tabela.Linhas) {
            staging.AppendRow(linha);
        }
    }
    staging.Commit();
}

}  // namespace Detalhe

// Writes the stand-in file at caminho and makes its tables what a
// connection to it stages.
inline void Cria(const std::string& caminho, TArquivo arquivo) {
    static std::once_flag instalado;
    std::call_once(instalado, [] { SourceJet::SetStageAccess(&Detalhe::estagia); });
    std::ofstream(caminho, std::ios::binary) << ConteudoSubstituto;
    Detalhe::arquivos()[Detalhe::chave(caminho)] = std::move(arquivo);
}

// What opening the import gives: the failure's message, or "" when it
// opened. The import is closed again either way.
inline std::string FalhaAoAbrir(TImplementacao& implementacao) {
    std::string falha;
    try {
        implementacao.Abre();
    } catch (const std::exception& e) {
        falha = e.what();
        if (falha.empty()) {
            falha = "(exceção sem mensagem)";
        }
    }
    implementacao.Fecha();
    return falha;
}

// Veredor's configuration read from an ini file in pasta whose section
// [Conversao] holds the key (a driver's setting), while it lives.
class TConfiguracaoComChave {
public:
    TConfiguracaoComChave(const std::string& pasta, const std::string& chave, const std::string& valor) {
        std::ofstream(pasta + "/veredor.ini") << "[Dados]\nDatabase=destino\n[Conversao]\n" << chave << "=" << valor
                                              << "\n";
        FConfiguracao = std::make_unique<TConfiguracao>(pasta + "/veredor", pasta + "/sistema.ini");
        FAnterior = Configuracao;
        Configuracao = FConfiguracao.get();
    }
    ~TConfiguracaoComChave() { Configuracao = FAnterior; }
    TConfiguracaoComChave(const TConfiguracaoComChave&) = delete;
    TConfiguracaoComChave& operator=(const TConfiguracaoComChave&) = delete;

private:
    std::unique_ptr<TConfiguracao> FConfiguracao;
    TConfiguracao* FAnterior = nullptr;
};

// A date of a Jet date column.
inline Variant Data(int ano, int mes, int dia) { return Variant(SysUtils::EncodeDate(ano, mes, dia)); }

}  // namespace FixturaAccess
