// An SGMaster database file migrated without a window: its products, the
// source's control number as the id, through the conformance suite, with
// the units, barcodes and opening stock the reader gives.
#include "converter/sources/files/UDriverSGMaster.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// Makes the sample database at the given path, with optional statements that alter it afterwards.
// The conformance context and the fixture pass none and get the plain sample; the test of missing
// tables and columns passes one DROP for each file it makes.
void CriaOrigem(const std::string& caminho, const std::vector<std::string>& alteracoes = {}) {
    OrigemFirebirdTeste::CriaOrigem("sgmaster_source.sql", caminho, alteracoes);
}

// The conformance suite's view of this driver, with a single import. It declares no exception for
// writing again on a second run: the ids are the source's own and the barcodes are found, so a
// repeated import has nothing to add.
class TContextoSGMaster : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "SGMaster"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSGMaster>(); }
    // The answer is filled in before the file is made, since the creation reads the path back from
    // it; the driver is later given that same path.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/SGMASTER.FDB";
        CriaOrigem(*respostas.Arquivo);
    }
    // What the target holds before the import. This driver brings neither cities nor groups, so
    // both are supplied here. The fixture below uses the same seed, so both sets of tests start
    // from an equal target.
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Of 17 products one is passed over, leaving 16, and four of those have no usable opening
    // stock (4, 8, 9 and 16), leaving 12 movements and 12 stock rows. Prices are compared times
    // 100 and quantities times 1000, so 14.5 is wanted as 14500. The quantity is cast to BIGINT
    // because 9999999 times 1000 does not fit in 32 bits.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The internal barcodes below can be worked out from the id: it ends the first twelve
        // digits, and the thirteenth is the EAN-13 check digit. For product 2, 110010000002 with
        // weights 1 and 3 in turn sums to 1 + 3 + 1 + 6 = 11, and 9 more reach the next ten,
        // giving 1100100000029.
        return {
            // Product 14 repeats the barcode of 1: passed over, without a
            // refusal.
            {"Produtos", 17, 16, {},
             {{"TESTPRODUTO", 16}, {"TESTPRODUTOEMPRESA", 16}, {"TESTPRODUTOMOVIMENTO", 12}, {"TESTPRODUTOESTOQUE", 12}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodBarras, Embalagem, CodReferencia, "
               "CodNCM, CAST(VarejoPreco * 100 AS INTEGER), CAST(Reposicao_Atual * 100 AS INTEGER), "
               "CAST(Reposicao_MedioAtual * 100 AS INTEGER), CAST(DataCadastro AS VARCHAR(24)), IdMarca, IdSubGrupo, "
               "Ativo, Fracionado, ControlaLote, PrecoLivre, Decimais, Nacional, Importacao, Fabricacao, "
               "EstoqueMinimo, EstoqueMaximo, Usuario FROM TEstProduto ORDER BY IdProduto",
               {// The control number is the id; a long barcode is kept.
                {"1", "1", "CIMENTO CP II 50KG", "CIMENTO CP II 50KG", "7891234500017", "SC", "CIM50", "25232910", "3890", "2950", "2950", "2018-03-01", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // No barcode: the internal code of the id.
                {"2", "2", "AREIA MEDIA M", "AREIA MEDIA M", "1100100000029", "M3", "", "25051000", "12000", "8500", "8500", "2018-03-01", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // The numbered units "1" and "81" are "UN"; short barcodes are replaced.
                {"3", "3", "PREGO 17X27 KG", "PREGO 17X27 KG", "1100100000036", "UN", "PR1727", "73170090", "1850", "1120", "1120", "2018-04-10", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"4", "4", "ARAME RECOZIDO 18 KG", "ARAME RECOZIDO 18 KG", "1100100000043", "UN", "", "72171090", "2100", "1400", "1400", "2018-04-10", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // A unit text: its first two letters, upper case.
                {"5", "5", "PARAFUSO CHIPBOARD 4X40 CX C/ 500", "PARAFUSO CHIPBOARD 4X40 CX C/ 500", "7891234500055", "CX", "PC440", "73181400", "4590", "3000", "3000", "2019-01-15", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"6", "6", "TINTA ACRILICA BRANCA 18 L", "TINTA ACRILICA BRANCA 18 L", "7891234500062", "GL", "TA18", "32091010", "28990", "21000", "21000", "2019-02-20", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // No unit: "UN".
                {"7", "7", "LIXA D'AGUA N  220", "LIXA D'AGUA N  220", "7891234500079", "UN", "", "68052000", "250", "110", "110", "2019-02-20", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"8", "8", "CANO PVC SOLDAVEL 25 MM 6 M", "CANO PVC SOLDAVEL 25 MM 6 M", "7891234500086", "BR", "PVC25", "39172300", "2490", "1600", "1600", "2019-05-05", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"9", "9", "REGISTRO DE GAVETA 3/4", "REGISTRO DE GAVETA 3/4", "7891234500093", "UN", "RG34", "84818093", "5990", "3800", "3800", "2019-05-05", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"10", "10", "TORNEIRA DE JARDIM 1/2", "TORNEIRA DE JARDIM 1/2", "7891234500109", "UN", "TJ12", "84818019", "1990", "1250", "1250", "2019-05-05", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // Twelve characters: the internal code.
                {"11", "11", "FITA VEDA ROSCA 18 MM X 50 M", "FITA VEDA ROSCA 18 MM X 50 M", "1100100000111", "UN", "FVR", "39191000", "690", "390", "390", "2020-01-01", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // Characters outside Windows-1252 become blanks; the name is cut to 50.
                {"12", "12", "DISJUNTOR BIPOLAR 32 A    OD", "DISJUNTOR BIPOLAR 32 A    OD", "7891234500123", "UN", "DJ32", "85362000", "5490", "3600", "3600", "2020-01-01", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"13", "13", "CABO FLEXIVEL 2,5 MM  ROLO COM CEM METROS, ANTICHA", "CABO FLEXIVEL 2,5 MM  ROLO COM CEM METROS, ANTICHA", "7891234500130", "RL", "CF25A", "85444900", "19990", "14000", "14000", "2020-01-01", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // 14 repeats the barcode of 1: passed over. A cost above the price is kept.
                {"15", "15", "CAL HIDRATADA 20 KG", "CAL HIDRATADA 20 KG", "7891234500154", "SC", "", "25222000", "1490", "1625", "1625", "2021-07-07", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                {"16", "16", "BRINDE", "BRINDE", "1100100000166", "UN", "", "", "0", "0", "0", "", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"},
                // " 0017" is the control number 17.
                {"17", "17", "LUVA DE RASPA", "LUVA DE RASPA", "7891234500178", "PR", "LR", "42032900", "1200", "700", "700", "2022-02-02", "1", "1", "S", "N", "N", "N", "2", "S", "S", "N", "0", "0", "IMPLANTACAO"}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 1000 AS BIGINT) FROM TEstProdutoMovimento "
               "ORDER BY IdProduto, IdAlmox",
               // Zero (4), negative (8), above 9999999 (9) and missing (16)
               // stock: no movement; 9999999 itself is a stock.
               {{"1", "1", "120000"}, {"2", "1", "14500"}, {"3", "1", "35000"}, {"5", "1", "8000"}, {"6", "1", "6000"},
                {"7", "1", "200000"}, {"10", "1", "9999999000"}, {"11", "1", "48000"}, {"12", "1", "12000"},
                {"13", "1", "9000"}, {"15", "1", "2750"}, {"17", "1", "25000"}}}}},
        };
    }
    // Without this, 17 rows read, 16 written and no refusal would not add up. The reason text goes
    // with the flag to say why the gap is accepted.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // The first parameter has no name because the answer depends on the table alone; products are
    // the only import.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        // The text is handed over even when the flag is false, so the flag carries the answer and
        // the text matters only for TESTPRODUTOESTOQUE.
        return {tabela == "TESTPRODUTOESTOQUE", "the stock rows stay, at zero, when their movements are deleted"};
    }
};

// Passed by address to the suite below, so it has to outlive the tests; a local object would leave
// the parameter dangling.
const TContextoSGMaster Contexto;

}  // namespace

// One parameter, so the suite's tests run once for this driver, apart from the fixture's own tests
// further down.
INSTANTIATE_TEST_SUITE_P(SGMaster, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The driver started over the fixture's source before each test.
class DriverSGMasterTest : public OrigemFirebirdTeste::TTesteDriver<TDriverSGMaster> {
protected:
    // The lambda is needed because a default argument is not part of a function's type: CriaOrigem
    // itself takes two parameters and could not stand in for a callable that is given only the
    // path.
    DriverSGMasterTest()
        : TTesteDriver("SGMaster", [](const std::string& caminho) { CriaOrigem(caminho); },
                       Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(), "sgmaster.fdb") {}

    // The base prepares first and the driver is started after it. The tests read DriverAtual and
    // Respostas from their first line, so both steps have to be finished here.
    void SetUp() override {
        TTesteDriver::SetUp();
        Inicia();
    }
    // Runs the driver's only import, the products; the rows it refused.
    std::vector<TLinhaRecusada> Importa() { return TTesteDriver::Importa(DriverAtual->Implementacoes.front()->Nome); }
    // The statement must return a single number, as SELECT COUNT(*) does; the tests use it to look
    // at the target's tables after an import.
    int Conta(const std::string& sql) { return Count(*Leitura, sql); }
};

}  // namespace

// Checks only what starting the driver leaves behind; no import is opened or run. The ASSERT lines
// guard the optional and the list that the lines after them read.
TEST_F(DriverSGMasterTest, ChoosingTheDriverAsksForTheFileAndOffersTheProducts) {
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "SG MASTER|*.fdb");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "SGMaster");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->Nome, "Produtos");
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, TDriverSGMaster::SQLProdutos);
    // The driver's connection, handed to the import as its own.
    ASSERT_NE(DriverAtual->Conexao, nullptr);
    // Compares the pointers themselves, not what they point to. The null check comes first because
    // two null pointers would also be equal and would prove nothing.
    EXPECT_EQ(DriverAtual->Implementacoes[0]->Conexao, DriverAtual->Conexao);
}

// The source's ids are kept whatever the option says, and a second run over
// the same source finds every barcode and adds nothing.
TEST_F(DriverSGMasterTest, TheIdsAreTheSourcesAndASecondRunAddsNothing) {
    // A condition for the test to mean something: with the option for new product ids switched on,
    // finding the source's numbers shows that this driver ignores it. With it off, the same result
    // would prove nothing.
    ASSERT_TRUE(GerarNovoIdProduto);
    EXPECT_TRUE(Importa().empty());
    // Numbers 1 to 17 without 14 are 16 ids. Together with the total of 16 on the next line this
    // shows that no product got an id outside that set.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto BETWEEN 1 AND 17 AND IdProduto <> 14"), 16);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 16);
    // An empty list means no refusals: the products found by barcode are passed over silently, and
    // the counts that follow show that nothing was added.
    EXPECT_TRUE(Importa().empty());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 16);
    // The opening stock must not be booked twice either, so the movements stay at the 12 of the
    // first run.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento"), 12);
}

// The fixture has already started the driver over a whole source, so each case makes a damaged
// file and starts the driver again over that one.
TEST_F(DriverSGMasterTest, ASourceLackingTheTableOrAColumnFailsWhenTheImportIsOpened) {
    // The statements use mixed case but the expected names are in upper case, the form in which
    // Firebird keeps unquoted identifiers; the search in the message is case-sensitive.
    const std::pair<const char*, const char*> casos[] = {{"DROP TABLE TEstoque", "TESTOQUE"},
                                                         {"ALTER TABLE TEstoque DROP PrecoCusto", "PRECOCUSTO"}};
    int n = 0;
    for (const auto& [ddl, falta] : casos) {
        SCOPED_TRACE(ddl);
        // The counter goes up before it is used, giving faltando1.fdb and faltando2.fdb, so no
        // case is created over the file of the one before.
        std::string arquivo = Dir.File("faltando" + std::to_string(++n) + ".fdb");
        CriaOrigem(arquivo, {ddl});
        // The answer has to be replaced before the driver is activated, because the file question
        // is asked during activation.
        Respostas.Arquivo = arquivo;
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        // Taken after the activation, so that it refers to the import of the driver just started
        // and not to the one the fixture set up.
        TImplementacao& produtos = *DriverAtual->Implementacoes.front();
        try {
            produtos.Abre();
            // Reached only if opening raised nothing; the failure is recorded and the import is
            // still closed below.
            ADD_FAILURE() << "the import opened";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(falta), std::string::npos) << e.what();
        }
        // Outside the try, so it runs whether the opening failed as wanted or went through, and
        // the import is closed before the next case activates the driver again.
        produtos.Fecha();
    }
}
