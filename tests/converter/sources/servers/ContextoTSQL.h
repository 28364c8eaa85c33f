#pragma once
// What the tests of the SQL Server drivers built on the server-connection
// dialog share: a conformance context whose source is the SQL Server
// stand-in (OrigemTSQL) answering the driver's statements, and the check of
// a driver's first import against a real FreeTDS connection to a closed
// loopback port.

#include "converter/engine/UDriver.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/Exception.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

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

private:
    std::string FBanco;
};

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
