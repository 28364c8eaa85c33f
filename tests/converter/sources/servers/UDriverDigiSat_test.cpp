// The DigiSat product catalogue migrated from a MariaDB database without a
// window: the groups copied first (from a Latin-1 table), an empty unit
// written as "UN", the barcode left to the target's internal code. The
// driver passes the conformance suite on the MariaDB test server.
#include "converter/sources/servers/UDriverDigiSat.h"

#include "platform/OdbcIni.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/converter/sources/servers/OrigemMariaDB.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The suite works from these overrides: PreparaOrigem and SementeDestino lay down the source and
// the target, Importacoes states what must land, and each TPeculiaridade declares a departure from
// the suite's rules with its reason. An empty TPeculiaridade declares none.
class TContextoDigiSat : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "DigiSat"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverDigiSat>(); }
    std::string SemOrigem() const override { return OrigemMariaDB::SemServidor(); }
    // One group is already in the target before the import, which is why the groups' query reads
    // back three rows while the import is credited with two.
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Servidor() is dereferenced unchecked, so this may run only where a server was found. The
    // odbc.ini goes into the given folder first because the driver's start writes a user data
    // source.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        ExportacaoCSV::OdbcIniEm(pasta);
        OrigemMariaDB::TServidor servidor = *OrigemMariaDB::Servidor();
        OrigemMariaDB::CriaOrigem(servidor, "digisat_source.sql");
        respostas.Servidor = OrigemMariaDB::Configuracao(servidor);
    }
    // The internal barcode is 110010, the id padded to six digits and a last digit: for product 10
    // it begins 110010000010. The query borrows that last digit from the stored code and shows
    // INTERNO instead. Prices are read times 10000 as integers, so 250000 is 25.00 and -15000 is
    // -1.50.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Produtos", 4, 4, {}, {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTGRUPO", 2},
              // The base opening stock: one unit of each product.
              {"TESTPRODUTOESTOQUE", 4}, {"TESTPRODUTOMOVIMENTO", 4}},
             {{"SELECT IdProduto, Descricao, CodReferencia, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, CAST(PrecoVenda * 10000 AS BIGINT), EstoqueMinimo, UnidadeMedida, "
               "CAST(UnidadeMedidaQtde AS INTEGER), COALESCE(IdFornecedor, -1), IdSubGrupo "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"10", "Café Torrado 500g", "CAF-500", "INTERNO", "250000", "5", "KG", "1", "3", "1"},
                {"11", "Chá ? verde", "CHA-01", "INTERNO", "0", "0", "UN", "1", "-1", "1"},
                {"12", "Sabão em pó", "", "INTERNO", "0", "0", "UN", "1", "-1", "1"},
                {"13", "Ajuste", "AJ-1", "INTERNO", "-15000", "-2", "pc", "1", "-1", "1"}}},
              {"SELECT IdGrupo, COALESCE(Descricao, '<null>') FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "Mercearia"}, {"7", "Açougue"}, {"8", "<null>"}}}}},
        };
    }
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "a closed connection dialog starts the driver with no import"};
    }
    // Products and stock movements fall through to the empty answer and stay under the suite's
    // ordinary clean-up rule.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the product clean-up leaves the products' company rows and the stock balances"};
        }
        if (tabela == "TESTGRUPO") {
            return {true, "the groups are the pre-step's copy, which the product clean-up leaves"};
        }
        return {};
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTGRUPO") {
            return {true, "the groups are copied before the products' transaction"};
        }
        return {};
    }
};

const TContextoDigiSat Contexto;

}  // namespace

// The suite receives a pointer, so Contexto has to be an object of static lifetime that is still
// there when the tests run.
INSTANTIATE_TEST_SUITE_P(DigiSat, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverDigiSatTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the body may dereference Servidor()
    // without asking again.
    void SetUp() override {
        if (!OrigemMariaDB::Servidor()) {
            GTEST_SKIP() << OrigemMariaDB::MotivoSemServidor;
        }
        ExportacaoCSV::OdbcIniEm(Dir.Path().string());
    }
    // Members are destroyed in reverse order: the registry goes before the answers whose address
    // Ativa received, and the folder holding odbc.ini goes last.
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Conformidade::GrupoGeral()};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
};

}  // namespace

// Each confirmed dialog writes the same user data source, for the SQL
// Server driver, naming the server, database and user but no password.
TEST_F(DriverDigiSatTest, EachStartRewritesTheSameUserDataSource) {
    OrigemMariaDB::TServidor servidor = *OrigemMariaDB::Servidor();
    Registro.Registra("DigiSat", ClasseDriver<TDriverDigiSat>());
    // The second round must replace what the first wrote: a leftover "primeiro" or a second
    // section would show only after two starts.
    for (const char* banco : {"primeiro", "segundo"}) {
        SCOPED_TRACE(banco);
        Respostas.Servidor = OrigemMariaDB::Configuracao(servidor, banco, "segredo-digisat");
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("DigiSat", "Database"), banco);
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("DigiSat", "Server"), servidor.Endereco());
        std::string ini = EngineTest::ReadFile(Dir.File("odbc.ini"));
        // The whole file is searched, not just the driver's section, so the password may not turn
        // up under another heading either.
        EXPECT_EQ(ini.find("segredo-digisat"), std::string::npos);
        // First and last position agree when the heading occurs once; the values read above
        // already show that the section exists.
        EXPECT_EQ(ini.find("[DigiSat]"), ini.rfind("[DigiSat]"));
    }
}
