// The Mega System's finished products migrated from a Latin-1 MariaDB table
// through the MariaDB ODBC driver, without a window: units normalised,
// weighed products fractional, the stock opened from the source's. The
// driver passes the conformance suite on the MariaDB test server.
#include "converter/sources/servers/UDriverMegaSystem.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemMariaDB.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises a driver whose source is a database server, so the work that needs one is skipped when
// there is none. The context loads the source script, gives the server's settings as the dialog's
// answer and lists the products expected. The unit and connection-string tests call functions
// directly and need no server. The last two tests start the driver by hand: they fill the answers,
// register the class, activate it and then work through DriverAtual. The answers are passed by
// address, so they are declared before the drivers and outlive them.
class TContextoMegaSystem : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "MegaSystem"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverMegaSystem>(); }
    std::string SemOrigem() const override { return OrigemMariaDB::SemServidor(); }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        // The server is dereferenced without a check, so SemOrigem has to have ruled out its
        // absence before this is called.
        OrigemMariaDB::TServidor servidor = *OrigemMariaDB::Servidor();
        OrigemMariaDB::CriaOrigem(servidor, "megasystem_source.sql");
        respostas.Servidor = OrigemMariaDB::Configuracao(servidor);
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Five source rows give four products and no refusal, since a skipped barcode is not
        // reported as an error. Amounts are compared as whole ten-thousandths, which keeps
        // floating-point text out of the results: 411235 is 41.1235 and a movement of 125000 is
        // 12.5 units. A barcode built from the id reads INTERNO: for product 2 that is
        // 110010000002 and a last digit, which is not verified.
        return {
            // The repeated barcode is passed over; stock movements for the
            // two products with stock.
            {"Produtos", 5, 4, {}, {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOESTOQUE", 2},
                                    {"TESTPRODUTOMOVIMENTO", 2}},
             {{"SELECT IdProduto, Descricao, CodReferencia, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, Embalagem, CAST(QtdeEmbalagem AS INTEGER), Fracionado, COALESCE(CodNCM, ''), "
               "COALESCE(CodCEST, ''), CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Reposicao_MedioAtual * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT) "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"1", "Picanha Bovina", "P-1", "7891234567895", "KG", "1", "S", "02013000", "1708400", "600000",
                 "411235", "411235", "0"},
                {"2", "Café Pilão 500g", "C-2", "INTERNO", "UN", "1", "N", "09012100", "", "189000", "115000",
                 "115000", "0"},
                {"3", "Sabão em Barra", "", "7890000000031", "CX", "1", "N", "", "", "355000", "200000", "200000",
                 "0"},
                {"4", "Avulso", "A-4", "7890000000048", "", "1", "N", "", "", "0", "0", "0", "0"}}},
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"1", "125000"}, {"2", "400000"}}}}},
        };
    }
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "a closed connection dialog starts the driver with no import"};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string&) const override {
        return {true, "a product whose barcode the target already holds is passed over"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the product clean-up leaves the products' company rows and the stock balances"};
        }
        return {};
    }
};

const TContextoMegaSystem Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(MegaSystem, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

TEST(MegaSystem, UnitsAreNormalised) {
    // The cases fix the result at two capitals at most, without digits or outer blanks: "kg 5"
    // gives KG, PCT gives PC and M2 gives M. Blank text falls back to UN, but text made only of
    // digits gives an empty unit, so the two must not be treated alike.
    struct TCaso {
        const char* Fonte;
        const char* Unidade;
    } casos[] = {
        {"un", "UN"},   {"UNID", "UN"}, {"UND1", "UN"}, {"kg 5", "KG"}, {"PCT", "PC"}, {" bd ", "BD"},
        {"CX12", "CX"}, {"12", ""},     {"", "UN"},     {"   ", "UN"},  {"LT", "LT"},  {"M2", "M"},
    };
    for (const TCaso& caso : casos) {
        EXPECT_EQ(NormalizaUnidade(caso.Fonte), caso.Unidade) << '"' << caso.Fonte << '"';
    }
}

// Values that hold a separator or a brace are braced, so that no user
// name or password adds a setting of its own; a port goes apart.
TEST(MegaSystem, TheConnectionStringKeepsEachValueInItsPair) {
    // A number after the colon moves to PORT, while "host:abc" stays whole in SERVER. A semicolon
    // calls for braces, and a closing brace inside them is doubled, so p}w; becomes {p}}w;}. Plain
    // values go without braces, and an empty password still writes its pair, PWD=;.
    struct TCaso {
        const char* Servidor;
        const char* Usuario;
        const char* Senha;
        const char* Texto;
    } casos[] = {
        {"srv", "root", "abc",
         "Driver={MariaDB ODBC 3.2 Driver};SERVER=srv;DATABASE=base;UID=root;PWD=abc;"},
        {"10.0.0.5:3307", "u;DATABASE=x", "p}w;",
         "Driver={MariaDB ODBC 3.2 Driver};SERVER=10.0.0.5;PORT=3307;DATABASE=base;UID={u;DATABASE=x};"
         "PWD={p}}w;};"},
        {"host:abc", "u", "", "Driver={MariaDB ODBC 3.2 Driver};SERVER=host:abc;DATABASE=base;UID=u;PWD=;"},
    };
    for (const TCaso& caso : casos) {
        auto config = TDatabaseConfig::Create(caso.Servidor, "base", caso.Usuario, caso.Senha);
        EXPECT_EQ(TDriverMegaSystem::StringConexao(*config), caso.Texto) << caso.Servidor;
    }
}

// The source is only read and the login is the dialog's: a wrong password
// fails the import when it is opened, without showing the password.
TEST(MegaSystem, ARefusedLoginFailsWhenTheImportOpens) {
    auto servidor = OrigemMariaDB::Servidor();
    if (!servidor) {
        GTEST_SKIP() << OrigemMariaDB::MotivoSemServidor;
    }
    TestSupport::TargetDatabase destino(Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    // Only the password is replaced, so the login is what fails. Its text is distinctive, which
    // lets the search in the error message below be conclusive.
    respostas.Servidor = OrigemMariaDB::Configuracao(*servidor, std::nullopt, "senha-errada-mega");
    TDrivers drivers;
    drivers.Registra("Mega System", ClasseDriver<TDriverMegaSystem>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    // Activation succeeds even with the wrong password, and the import has to exist before it is
    // indexed.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    try {
        DriverAtual->Implementacoes[0]->Abre();
        ADD_FAILURE() << "opened with a wrong password";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("senha-errada-mega"), std::string::npos) << e.what();
    }
    // Closing after a failed opening has to work too: an exception here is outside the try and
    // would fail the test.
    DriverAtual->Implementacoes[0]->Fecha();
}

// The driver's ODBC connection is only read: an UPDATE through it is
// refused and the server's row stays as it was.
TEST(MegaSystem, TheSourceConnectionRefusesAnUpdate) {
    auto servidor = OrigemMariaDB::Servidor();
    if (!servidor) {
        GTEST_SKIP() << OrigemMariaDB::MotivoSemServidor;
    }
    // Loads the source again, so the row starts with its known description whatever ran before.
    OrigemMariaDB::CriaOrigem(*servidor, "megasystem_source.sql");
    TestSupport::TargetDatabase destino(Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    respostas.Servidor = OrigemMariaDB::Configuracao(*servidor);
    TDrivers drivers;
    drivers.Registra("Mega System", ClasseDriver<TDriverMegaSystem>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    ASSERT_NE(DriverAtual->Conexao, nullptr);
    // The row with code 2 exists, so the refusal concerns the write itself and not a missing row.
    EXPECT_THROW(DriverAtual->Conexao->Execute("UPDATE produtos_acabados SET PADESCRICAO = 'ALTERADA' WHERE PACODIGO = 2"),
                 ESourceDatabaseError);
    // A second connection reads what the server holds, independently of the session that tried the
    // update.
    TSourceConnection leitura(OrigemMariaDB::Conexao(*servidor));
    TMemDataSet dados;
    leitura.Open("SELECT PADESCRICAO FROM produtos_acabados WHERE PACODIGO = 2", dados);
    // The row count is asserted first, because Fields(0) needs a current row.
    ASSERT_EQ(dados.RecordCount(), 1);
    EXPECT_EQ(dados.Fields(0).AsString(), "Café Pilão 500g");
    // DriverAtual is still used here, so this comes before the drivers are cleared.
    DriverAtual->Conexao->Disconnect();
    drivers.Limpa();
}
