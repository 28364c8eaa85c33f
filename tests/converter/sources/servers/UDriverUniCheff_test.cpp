// The UniCheff brands, groups (also as sub-groups of the same number),
// products and clients migrated from a MariaDB database without a window
// and without a connection dialog: the driver's own settings name the
// server, the secret store keeps the password. Barcodes are built from the source ids, no opening stock, every
// natural person male and "OUTROS", every address in city 3998. The driver
// passes the conformance suite on the MariaDB test server.
#include "converter/sources/servers/UDriverUniCheff.h"

#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/CofreTeste.h"
#include "tests/converter/sources/servers/OrigemMariaDB.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The function-local static is built on the first call and lasts for the rest of the run, so the
// pointer handed to SetUserSecretStore stays valid after the calling function returns. Its Senhas
// map is shared by the tests here: a password one of them leaves behind is seen by the next, which
// is why the password test erases the "UniCheff" entry before and after its work.
TCofreTeste& Cofre() {
    static TCofreTeste cofre;
    return cofre;
}

class TContextoUniCheff : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "UniCheff"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverUniCheff>(); }
    std::string SemOrigem() const override { return OrigemMariaDB::SemServidor(); }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Needs a test server, since the result of Servidor() is dereferenced at once. The method is
    // const because the context itself does not change: what it prepares is the source database,
    // the registered secret store and the global settings. The answers parameter stays unused, as
    // this driver asks nothing.
    void PreparaOrigem(const std::string&, TRespostasOrigem&) const override {
        OrigemMariaDB::TServidor servidor = *OrigemMariaDB::Servidor();
        OrigemMariaDB::CriaOrigem(servidor, "unicheff_source.sql");
        SetUserSecretStore(&Cofre());
        // The password goes into the store alone and the settings below carry nullopt for it, so a
        // connection that works proves the driver took it from the store.
        Cofre().Senhas["UniCheff"] = servidor.Senha;
        ConexaoUniCheffPadrao = {servidor.Endereco(), servidor.Banco, servidor.Usuario, std::nullopt};
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Shared by the group and sub-group expectations: a sub-group carries the number and the
        // description of its group, so both queries must give the same rows.
        const std::vector<std::vector<std::string>> grupos = {
            {"3", "Pizzas", "IMPORTACAO"}, {"4", "Bebidas ?", "IMPORTACAO"}, {"9", "GERAL", "IMPORTACAO"}};
        // Prices are compared as whole ten-thousandths to keep rounding out of the texts: 549001
        // is 54.9001 and -5000 is -0.5. The barcode CASE accepts '110010', the id padded to six
        // digits and whatever last digit the row has, so product 10 counts as INTERNO with
        // 110010000010 plus one digit; another shape shows up as the raw barcode and fails the
        // comparison. Clients 1 and 3 are natural persons and 2 is a company, hence two
        // TGERPESSOAFISICA rows for three clients. A missing birth date reads as 1899-12-30.
        return {
            {"Marcas", 2, 2, {}, {{"TESTMARCA", 2}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Própria", "IMPLANTACAO"}, {"2", "Sadia", "IMPLANTACAO"}}}}},
            // Only the groups the products use, "GERAL" for the one without
            // a row.
            {"Grupos", 3, 3, {}, {{"TESTGRUPO", 3}},
             {{"SELECT IdGrupo, Descricao, Usuario FROM TEstGrupo WHERE IdGrupo > 1 ORDER BY 1", grupos}}},
            {"Sub-Grupos", 3, 3, {}, {{"TESTSUBGRUPO", 3}},
             {{"SELECT IdSubGrupo, Descricao, Usuario FROM TEstSubGrupo WHERE IdGrupo = IdSubGrupo AND IdGrupo > 1 "
               "ORDER BY 1",
               grupos}}},
            {"Produtos", 3, 3, {}, {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}},
             {{"SELECT IdProduto, Descricao, CodReferencia, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, Embalagem, IdSubGrupo, IdMarca, COALESCE(CodNCM, ''), "
               "CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Reposicao_MedioAtual * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT), Usuario "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"10", "Pizza Calabresa G", "10", "INTERNO", "UN", "3", "1", "19059090", "549001", "223334",
                 "223334", "0", "IMPORTACAO"},
                {"11", "Suco ? laranja", "11", "INTERNO", "LT", "4", "2", "", "0", "0", "0", "0", "IMPORTACAO"},
                {"12", "Taxa de embalagem", "12", "INTERNO", "UN", "9", "1", "", "0", "-5000", "-5000", "0",
                 "IMPORTACAO"}}}}},
            {"Clientes", 3, 3, {}, {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3},
                                    {"TGERPESSOAFISICA", 2}},
             {{"SELECT P.Matricula, P.Nome, COALESCE(P.Fantasia, ''), P.Pessoa, COALESCE(P.CPFCNPJ, ''), "
               "COALESCE(P.ContatoFone, ''), COALESCE(P.Contato, ''), COALESCE(E.IdCidade, 0), COALESCE(E.CEP, ''), "
               "COALESCE(E.Endereco, ''), E.Numero, COALESCE(E.Complemento, ''), COALESCE(E.Bairro, ''), "
               "COALESCE(E.Email, '') FROM TGerPessoa P JOIN TRecClienteEndereco E "
               "ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 ORDER BY P.Matricula",
               {{"1", "MARIA JOSE AVILA", "ZEZE", "F", "98765432100", "6635312222", "João", "3998", "78.550-100",
                 "RUA DAS ACACIAS", "45", "Perto da praça", "JARDIM ITALIA", ""},
                {"2", "NAO INFORMADO", "PIZZARIA BOA VISTA", "J", "11222333000181", "", "", "3998", "78.550-200",
                 "AV. CENTRAL", "S/N", "", "CENTRO", ""},
                {"3", "CLIENTE BALCAO", "", "F", "", "", "", "3998", "", "", "S/N", "", "", ""}}},
              {"SELECT P.Matricula, F.Sexo, F.EstadoCivil, COALESCE(F.RegimeCivil, ''), "
               "COALESCE(CAST(F.Nascimento AS DATE), '1899-12-30') FROM TGerPessoaFisica F "
               "JOIN TGerPessoa P ON P.IdPessoa = F.IdPessoa ORDER BY P.Matricula",
               {{"1", "M", "OUTROS", "", "1985-09-12"}, {"3", "M", "OUTROS", "", "1899-12-30"}}}}},
        };
    }
    Conformidade::TPeculiaridade NaoPergunta() const override {
        return {true, "the driver connects with its own settings and the password its secret store keeps"};
    }
    // A second import builds the same barcode from the same id, so product 10 meets its own
    // earlier row. The exception is tied to "Produtos"; other imports get the empty value, which
    // claims no peculiarity.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode (built from its id) the target holds is passed over"};
        }
        return {};
    }
    // Client 3, "CLIENTE BALCAO", is the row this is about: its CPFCNPJ is empty, while clients 1
    // and 2 have documents.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        return {};
    }
    // The import's name is ignored because the table settles the case: each of the two tables is
    // expected from one import only. The names must be in upper case, as in the expected counts
    // above, since the comparison is exact.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows only; the natural-person rows stay"};
        }
        return {};
    }
};

// The suite below receives the address of this object, so it has to have static lifetime and
// cannot be a temporary.
const TContextoUniCheff Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(UniCheff, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

// Where the settings come from: the ini's section over the defaults, the
// secret store's password over the ini's.
TEST(UniCheff, ConnectionSettings) {
    TestSupport::TempDir pasta;
    // An empty Ini means no section at all. In Esperada, nullopt and "" are different results:
    // nullopt is a password nobody knows, "" is one known to be empty, as the line "Senha=" gives
    // it. The server has no default, while the database and the user have one.
    struct TCaso {
        const char* Nome;
        const char* Ini;
        const char* Guardada;  // nullptr: the store keeps none
        TConexaoUniCheff Esperada;
    } casos[] = {
        // No password known: the driver asks for it.
        {"defaults", "", nullptr, {"", "unicheff", "root", std::nullopt}},
        {"the section", "[UniCheff]\r\nServidor=10.0.0.9:3307\r\nBancoDeDados=loja\r\nUsuario=caixa\r\nSenha=s1\r\n",
         nullptr, {"10.0.0.9:3307", "loja", "caixa", "s1"}},
        {"an empty password in the section", "[UniCheff]\r\nServidor=srv\r\nSenha=\r\n", nullptr,
         {"srv", "unicheff", "root", ""}},
        {"the store's password", "[UniCheff]\r\nServidor=srv\r\nSenha=s1\r\n", "s2", {"srv", "unicheff", "root", "s2"}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // The lambda runs the driver's own reader over the case's ini text and stored password, so
        // the precedence between them is tested without starting a driver.
        TConexaoUniCheff lida = LeConfiguracao(pasta.Path().string(), caso.Ini, "UniCheff", caso.Guardada,
                                               [](const TIniFile& ini, ISecretStore& cofre) {
                                                   return UConexaoUniCheff::Le(&ini, cofre);
                                               });
        EXPECT_EQ(lida.Servidor, caso.Esperada.Servidor);
        EXPECT_EQ(lida.Banco, caso.Esperada.Banco);
        EXPECT_EQ(lida.Usuario, caso.Esperada.Usuario);
        // Compares the optionals themselves, so an unknown password does not pass for an empty
        // one.
        EXPECT_EQ(lida.Senha, caso.Esperada.Senha);
    }
}

namespace {

// The driver started with these defaults and answers, over the test's
// secret store; what the start raised, if anything.
std::string IniciaUniCheff(const TConexaoUniCheff& padrao, TRespostasOrigem& respostas) {
    // The settings are global and are put back at the end, so a start made here does not change
    // what later tests find.
    TConexaoUniCheff antes = ConexaoUniCheffPadrao;
    ConexaoUniCheffPadrao = padrao;
    SetUserSecretStore(&Cofre());
    std::string erro;
    TDrivers drivers;
    drivers.Registra("UniCheff", ClasseDriver<TDriverUniCheff>());
    // An initialization error becomes the returned text, so callers read "" as a start that
    // succeeded. Any other exception type is not turned into text and fails the test.
    try {
        drivers.Ativa(drivers.GetClasse(0), &respostas);
    } catch (const EDriverInitializationError& e) {
        erro = e.what();
    }
    // The driver is cleared while its store and settings are still in place; these are taken away
    // afterwards. Unregistering the store does not empty it: a password kept during this start is
    // there for the next call.
    drivers.Limpa();
    SetUserSecretStore(nullptr);
    ConexaoUniCheffPadrao = antes;
    return erro;
}

}  // namespace

// No server set is an error that names the setting; the local socket is
// never tried in its place.
TEST(UniCheff, AnUnsetServerIsAnErrorNamingTheSetting) {
    TestSupport::TargetDatabase destino(Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    // A server of blanks must count as unset, just like an empty one.
    for (const char* servidor : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + servidor + "\"");
        TRespostasOrigem respostas;
        // The password is known from the settings and also available as an answer, so the server
        // is the one thing missing and the error can be about nothing else.
        respostas.Senha = "segredo";
        std::string erro = IniciaUniCheff({servidor, "unicheff", "root", "segredo"}, respostas);
        EXPECT_NE(erro.find("[UniCheff] Servidor"), std::string::npos) << erro;
        EXPECT_EQ(respostas.Perguntas, 0);
    }
}

// A password the driver does not know is asked for and kept in the secret
// store under "UniCheff": the next start asks nothing. Given none, the
// start fails in an orderly way.
TEST(UniCheff, AnUnknownPasswordIsAskedForAndKeptInTheSecretStore) {
    TestSupport::TargetDatabase destino(Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    // The start succeeds below with an address where no server is expected to answer, so these
    // checks also show that starting does not connect.
    const TConexaoUniCheff semSenha{"127.0.0.1:1", "unicheff", "root", std::nullopt};
    Cofre().Senhas.erase("UniCheff");
    // These answers hold no password: the driver asks once, gets nothing and must fail without
    // leaving an entry in the store.
    TRespostasOrigem nenhuma;
    EXPECT_NE(IniciaUniCheff(semSenha, nenhuma), "");
    EXPECT_EQ(nenhuma.Perguntas, 1);
    EXPECT_EQ(Cofre().Senhas.count("UniCheff"), 0u);

    TRespostasOrigem respostas;
    respostas.Senha = "dada-unicheff";
    EXPECT_EQ(IniciaUniCheff(semSenha, respostas), "");
    EXPECT_EQ(respostas.Perguntas, 1);
    EXPECT_EQ(respostas.UltimaSecaoSenha, std::optional<std::string>("UniCheff"));
    // Stops the test when the entry is missing, so the index on the next line reads a stored
    // password.
    ASSERT_EQ(Cofre().Senhas.count("UniCheff"), 1u);
    EXPECT_EQ(Cofre().Senhas["UniCheff"], "dada-unicheff");

    // Fresh answers with no password to give, and settings that still hold nullopt: the start can
    // succeed only with the password stored by the previous one.
    TRespostasOrigem depois;
    EXPECT_EQ(IniciaUniCheff(semSenha, depois), "");
    EXPECT_EQ(depois.Perguntas, 0);
    Cofre().Senhas.erase("UniCheff");
}

// Nothing is asked and nothing refuses the start: a server that does not
// answer shows when an import opens its source.
TEST(UniCheff, AnUnreachableServerShowsWhenAnImportOpens) {
    TestSupport::TargetDatabase destino(Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    // IniciaUniCheff clears the drivers before it returns, so the start is spelled out here:
    // DriverAtual has to stay active until the import has been opened.
    SetUserSecretStore(&Cofre());
    TConexaoUniCheff antes = ConexaoUniCheffPadrao;
    ConexaoUniCheffPadrao = {"127.0.0.1:1", "unicheff", "root", "segredo-unicheff"};
    TRespostasOrigem respostas;
    TDrivers drivers;
    drivers.Registra("UniCheff", ClasseDriver<TDriverUniCheff>());
    EXPECT_NO_THROW(drivers.Ativa(drivers.GetClasse(0), &respostas));
    EXPECT_EQ(respostas.Perguntas, 0);
    // One implementation for each of the five imports the context lists. The assertion also guards
    // the index 0 used below.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 5u);
    try {
        DriverAtual->Implementacoes[0]->Abre();
        ADD_FAILURE() << "opened an unreachable server";
    } catch (const ESourceDatabaseError& e) {
        // The message of a failed connection may reach the user or a log, so the password must not
        // be part of it.
        EXPECT_EQ(std::string(e.what()).find("segredo-unicheff"), std::string::npos) << e.what();
    }
    // Closing must also work after an open that failed, and it comes before Limpa, while the
    // driver is still the current one.
    DriverAtual->Implementacoes[0]->Fecha();
    drivers.Limpa();
    ConexaoUniCheffPadrao = antes;
    SetUserSecretStore(nullptr);
}
