#pragma once
// What the tests of the SQL Server drivers built on the server-connection
// dialog share: a conformance context whose source is the SQL Server
// stand-in (OrigemTSQL) answering the driver's statements, and the check of
// a driver's first import against a real FreeTDS connection to a closed
// loopback port.

#include "converter/engine/UDriver.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/Exception.h"
#include "platform/ConnectionString.h"
#include "platform/SourceConnection.h"
#include "platform/SourceOdbc.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ContextoTSQL {

// The dialog's answer the contexts give: a server with its port, as the
// dialog takes it, and a password that must show nowhere.
inline const char* const Servidor = "sqlsrv-loja,1433";
inline const char* const Usuario = "sa";
inline const char* const Senha = "s3nh@-do-servidor";

class TContexto : public Conformidade::TContextoDriver {
public:
    explicit TContexto(std::string banco) : FBanco(std::move(banco)) {}

    // The statements the driver sends and what SQL Server answers each.
    virtual std::vector<OrigemTSQL::TResposta> Respostas() const = 0;

    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        OrigemTSQL::Responde(Respostas());
        respostas.Servidor = TDatabaseConfig::Create(Servidor, FBanco, Usuario, Senha);
    }
    const std::string& Banco() const { return FBanco; }

    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons, not their natural-person rows"};
        }
        if (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the product clean-up leaves the products' company rows and the stock balances"};
        }
        return {};
    }

private:
    std::string FBanco;
};

// The driver started with the context's answer asks under the section and
// opens its first import on the dialog's server, port, database and user,
// through FreeTDS; the password travels in that connection only.
inline void ConfereConexaoDoDialogo(const TContexto& contexto, const std::string& secao) {
    TestSupport::TargetDatabase destino(contexto.SementeDestino());
    TestSupport::StartupServices servicos;
    TestSupport::TempDir pasta;
    TRespostasOrigem respostas;
    contexto.PreparaOrigem(pasta.Path().string(), respostas);
    TDrivers drivers;
    drivers.Registra(contexto.Nome(), contexto.Classe());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    EXPECT_EQ(respostas.UltimaSecaoServidor, secao);
    ASSERT_FALSE(DriverAtual->Implementacoes.empty());
    DriverAtual->Implementacoes[0]->Abre();
    DriverAtual->Implementacoes[0]->Fecha();
    ASSERT_EQ(OrigemTSQL::Conexoes().size(), 1u);
    const TSourceSettings s = OrigemTSQL::Conexoes()[0];
    EXPECT_EQ(s.Protocol, "ado");
    EXPECT_EQ(s.User, "");
    EXPECT_EQ(s.Password, "");
    const ConnectionString::TPairs odbc = ConnectionString::Parse(SourceOdbc::OdbcConnectionString(s));
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"Driver", "FreeTDS"}, {"Server", "sqlsrv-loja"}, {"Port", "1433"},
        {"Database", contexto.Banco()}, {"UID", Usuario}, {"PWD", Senha},
    };
    for (const auto& [chave, valor] : esperados) {
        EXPECT_EQ(ConnectionString::Find(odbc, chave), valor) << chave;
    }
}

// A closed dialog ends the driver's start with its own message.
inline void ConfereDialogoFechado(const std::string& nome, const TClasseDriver& classe, const std::string& mensagem) {
    TestSupport::TargetDatabase destino(Conformidade::CidadesPadrao());
    TestSupport::StartupServices servicos;
    TRespostasOrigem nenhuma;
    TDrivers drivers;
    drivers.Registra(nome, classe);
    try {
        drivers.Ativa(drivers.GetClasse(0), &nenhuma);
        ADD_FAILURE() << "started without a server";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(std::string(e.what()), mensagem);
    }
}

// The driver's first import, opened on a server that answers nobody,
// fails with one message that names the server and not the password.
inline void ConfereServidorFechado(const std::string& nome, const TClasseDriver& classe,
                                   const std::string& semente = Conformidade::CidadesPadrao()) {
    TestSupport::TargetDatabase destino(semente);
    TestSupport::StartupServices servicos;
    OrigemTSQL::SemStandIn semStandIn;
    const std::string servidor = "127.0.0.1," + std::to_string(OrigemTSQL::PortaFechada());
    TRespostasOrigem respostas;
    respostas.Servidor = TDatabaseConfig::Create(servidor, "loja", Usuario, Senha);
    TDrivers drivers;
    drivers.Registra(nome, classe);
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    ASSERT_FALSE(DriverAtual->Implementacoes.empty());
    try {
        DriverAtual->Implementacoes[0]->Abre();
        ADD_FAILURE() << "a closed port answered";
    } catch (const ESourceDatabaseError& e) {
        std::string mensagem = e.what();
        EXPECT_NE(mensagem.find("127.0.0.1"), std::string::npos) << mensagem;
        EXPECT_EQ(mensagem.find(Senha), std::string::npos) << mensagem;
        EXPECT_EQ(mensagem.find('\n'), std::string::npos) << mensagem;
    }
    DriverAtual->Implementacoes[0]->Fecha();
}

}  // namespace ContextoTSQL
