// The CMM brands, groups (also as sub-groups of the same number) and
// products migrated from its ODBC data source "cmm" without a window and
// without a dialog: the user and password are the driver's settings. The
// source is a SQLite database behind Debian's SQLite ODBC driver; the
// driver passes the conformance suite on it.
#include "converter/sources/servers/UDriverCMM.h"

#include "converter/engine/UParametrosVdr.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/converter/sources/servers/CofreTeste.h"
#include "tests/converter/sources/servers/OrigemODBC.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The store is created on the first call and lives until the program ends. That matters because
// PreparaOrigem installs its address with SetUserSecretStore and then returns, while the
// conformance tests go on using it.
TCofreTeste& Cofre() {
    static TCofreTeste cofre;
    return cofre;
}

// Ids and internal codes are drawn during the import, so the query avoids fixed values for them. A
// barcode made of 110010, the id padded to six digits and one last digit reads as INTERNO: for id
// 101 that is 110010000101 plus a digit. The last digit is taken from the barcode itself, so its
// value is not checked. Prices are compared as whole ten-thousandths, 19.9877 as 199877, and
// ordering by description keeps the rows in place whatever ids were drawn.
const char* const SQLProdutos =
    "SELECT Descricao, DescComum, "
    "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
    "ELSE CodBarras END, Embalagem, IdSubGrupo, IdMarca, COALESCE(CodReferencia, ''), COALESCE(CodNCM, ''), "
    "COALESCE(CodCEST, ''), COALESCE(CAST(DataCadastro AS VARCHAR(10)), ''), CAST(PrecoVenda * 10000 AS BIGINT), "
    "CAST(Reposicao_Atual * 10000 AS BIGINT), CAST(Reposicao_MedioAtual * 10000 AS BIGINT), Usuario "
    "FROM TEstProduto ORDER BY Descricao";

// Exactly 120 characters once the two literals are joined, but 124 bytes in UTF-8, because ç and ã
// occur twice each. The expected row therefore holds only if the cut counts characters. Rewording
// it means counting again.
constexpr const char* Descricao120 =
    "Produto de descrição comprida demais para a coluna de cento e vinte caracteres da descrição do produto no "
    "ERP de destino";

// Describes the driver to the shared conformance suite: how to build the source, what each import
// must leave in the target, and where the driver departs from the general rules. The methods are
// const and the object holds no state, so a single instance can serve the whole suite.
class TContextoCMM : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "CMM"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverCMM>(); }
    std::string SemOrigem() const override { return OrigemODBC::SemDriver(); }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    // Both parameters stay unnamed because there is no dialog to answer and the source goes under
    // the driver's own data source name. The driver finds its database through that name alone, so
    // it has to be the constant from TDriverCMM.
    void PreparaOrigem(const std::string&, TRespostasOrigem&) const override {
        OrigemODBC::CriaOrigem(TDriverCMM::DSN, "cmm_source.sql");
        SetUserSecretStore(&Cofre());
    }
    // The imports are listed in the order of their dependencies: product rows carry a sub-group (7
    // or 9) and a brand (1 to 3) that the earlier entries bring in. Each entry pairs row counts
    // per table with queries and the exact rows they must return.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // One list serves groups and sub-groups, since each group is also written as a sub-group
        // of the same number. The sub-group query asks for IdGrupo = IdSubGrupo to prove it, and
        // the > 1 filters keep number 1 out of both comparisons.
        const std::vector<std::vector<std::string>> grupos = {{"7", "BEBIDAS", "IMPORTACAO"},
                                                              {"9", "Açougue e Frios", "IMPORTACAO"}};
        return {
            {"Marcas", 3, 3, {}, {{"TESTMARCA", 3}},
             {{"SELECT IdMarca, COALESCE(Descricao, ''), Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Nestlé", "IMPORTACAO"}, {"2", "", "IMPORTACAO"}, {"3", "", "IMPORTACAO"}}}}},
            {"Grupos", 2, 2, {}, {{"TESTGRUPO", 2}},
             {{"SELECT IdGrupo, Descricao, Usuario FROM TEstGrupo WHERE IdGrupo > 1 ORDER BY 1", grupos}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTSUBGRUPO", 2}},
             {{"SELECT IdSubGrupo, Descricao, Usuario FROM TEstSubGrupo WHERE IdGrupo = IdSubGrupo AND IdGrupo > 1 "
               "ORDER BY 1",
               grupos}}},
            {"Produtos", 4, 4, {}, {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}},
             {{SQLProdutos,
               {{"Café Torrado Moído", "Café Torrado Moído", "7891234567895", "UN", "7", "1", "REF-1", "09012100",
                 "1700100", "2000-01-10", "100000", "0", "0", "IMPORTACAO"},
                {"Linguiça Toscana kg", "Linguiça Toscana kg", "INTERNO", "kg", "9", "3", "", "16010000", "",
                 "2099-12-31", "199877", "41235", "41235", "IMPORTACAO"},
                // Cut to the 120 characters the target holds; an empty unit
                // stays empty.
                {std::string(Descricao120), std::string(Descricao120), "789", "", "9", "1", "X", "1234", "", "1900-01-01",
                 "0", "0", "0", "IMPORTACAO"},
                {"Refrigerante 2L", "Refrigerante 2L", "INTERNO", "LT", "7", "2", "", "", "", "", "100000",
                 "100000", "100000", "IMPORTACAO"}}}}},
        };
    }
    Conformidade::TPeculiaridade NaoPergunta() const override {
        return {true, "the driver connects with its own settings and shows no dialog"};
    }
    // The exception is granted to Produtos only; for the other three imports the empty value
    // claims nothing. Keep it that narrow, or a brand or group skipped in silence would be excused
    // too.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target holds is passed over"};
        }
        return {};
    }
    // An internal barcode contains the product's id, so a product that takes a new id on the
    // second run also gets a new barcode and matches no row of the first run.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "products without a barcode take new ids and internal codes: none is found as written"};
        }
        return {};
    }
    // Here the exception goes by table, not by import: TESTPRODUTOEMPRESA alone is excused, and
    // TESTPRODUTO is not.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        return {};
    }
};

// The suite receives this object's address as its parameter, so it needs static storage to outlive
// the registration and every test run with it.
const TContextoCMM Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(CMM, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

// The user and password: the ini's section over the defaults, the secret
// store's password over the ini's; the data source's name stays "cmm".
TEST(CMM, ConnectionSettings) {
    TestSupport::TempDir pasta;
    struct TCaso {
        const char* Nome;
        const char* Ini;
        // The third case has no Usuario in its ini text, so it also shows that user and password
        // fall back separately: the user is the default while the password comes from the store.
        const char* Guardada;  // nullptr: the store keeps none
        const char* Usuario;
        const char* Senha;
    } casos[] = {
        {"defaults", "", nullptr, "sa", "NuvemLimaRoxoPedra42_"},
        {"the section", "[CMM]\r\nUsuario=loja\r\nSenha=s1\r\n", nullptr, "loja", "s1"},
        {"the store's password", "[CMM]\r\nSenha=s1\r\n", "s2", "sa", "s2"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TCredenciaisODBC lidas = LeConfiguracao(
            pasta.Path().string(), caso.Ini, "CMM", caso.Guardada, [](const TIniFile& ini, ISecretStore& cofre) {
                // The lambda reads through the driver's own section and defaults, so the cases
                // cover the values the driver is declared with and not copies of them.
                return UCredenciaisODBC::Le(TDriverCMM::Secao, CredenciaisCMMPadrao, &ini, cofre);
            });
        EXPECT_EQ(lidas.Usuario, caso.Usuario);
        EXPECT_EQ(lidas.Senha, caso.Senha);
    }
}

// Nothing is asked and nothing refuses the start: a source that cannot be
// opened shows when an import opens it, naming the data source and never
// the password.
TEST(CMM, AnUnusableDataSourceShowsWhenAnImportOpens) {
    if (std::string motivo = OrigemODBC::SemDriver(); !motivo.empty()) {
        GTEST_SKIP() << motivo;
    }
    // The data source names a database in a folder that is not there.
    OrigemODBC::DSNSQLite(TDriverCMM::DSN);
    // The folder is removed after the data source is declared, so the name still resolves and the
    // failure comes from the database behind it.
    std::filesystem::remove_all(OrigemODBC::PastaBancos());
    TestSupport::TargetDatabase destino(Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    TCofreTeste cofre;
    // A distinctive password, so that searching the error text for it further down is conclusive.
    cofre.Senhas["CMM"] = "segredo-cmm";
    SetUserSecretStore(&cofre);
    TRespostasOrigem respostas;
    TDrivers drivers;
    drivers.Registra("CMM", ClasseDriver<TDriverCMM>());
    EXPECT_NO_THROW(drivers.Ativa(drivers.GetClasse(0), &respostas));
    EXPECT_EQ(respostas.Perguntas, 0);
    // An assertion that stops the test, because element 0 is used right after it.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 4u);
    try {
        DriverAtual->Implementacoes[0]->Abre();
        // Reached only when Abre returns normally. An exception of another type is not caught
        // below and fails the test as well.
        ADD_FAILURE() << "opened a database that is not there";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("cmm"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("segredo-cmm"), std::string::npos) << e.what();
    }
    // Closing must also work on an import whose opening failed.
    DriverAtual->Implementacoes[0]->Fecha();
    drivers.Limpa();
    // The store is a local of this test, so the global pointer is cleared before it goes out of
    // scope, and after the drivers are gone.
    SetUserSecretStore(nullptr);
}

// With new ids not drawn, a product keeps its CMM code.
TEST(CMM, ProductsKeepTheirCodeWhenNoNewIdIsDrawn) {
    if (std::string motivo = OrigemODBC::SemDriver(); !motivo.empty()) {
        GTEST_SKIP() << motivo;
    }
    // GerarNovoIdProduto, set below, is a global and not local to this test, so the parameters are
    // reset both before and after its use.
    UParametrosVdr::Reinicia();
    TestSupport::TempDir pasta;
    OrigemODBC::CriaOrigem(TDriverCMM::DSN, "cmm_source.sql");
    TestSupport::TargetDatabase destino(Conformidade::CidadesPadrao() + Conformidade::GrupoGeral());
    TestSupport::StartupServices servicos;
    SetUserSecretStore(&Cofre());
    GerarNovoIdProduto = false;
    TRespostasOrigem respostas;
    TDrivers drivers;
    drivers.Registra("CMM", ClasseDriver<TDriverCMM>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    TResultadoImportacao resultado;
    // Products run last because they refer to the brands and sub-groups. The result is overwritten
    // on each pass, so the checks after the loop concern Produtos.
    for (const char* nome : {"Marcas", "Grupos", "Sub-Grupos", "Produtos"}) {
        TImplementacao& implementacao = OrigemFirebirdTeste::ImplementacaoDe(nome);
        resultado =
            OrigemFirebirdTeste::ExecutaImportacao(implementacao, destino.Connection(), pasta.File("importacao.log"));
        implementacao.Fecha();
    }
    EXPECT_EQ(resultado.Gravadas, 4);
    for (const auto& r : resultado.Recusadas) {
        ADD_FAILURE() << r.Mensagem;
    }
    drivers.Limpa();
    UParametrosVdr::Reinicia();
    SetUserSecretStore(nullptr);
    // Reads through a connection other than the one the imports wrote with, so the rows must be
    // visible outside it.
    auto leitura = destino.OpenSecondConnection();
    // Both the id and the main product's id must equal the source code, 101 to 104, so the two
    // columns are checked together.
    EXPECT_EQ(EngineTest::Linhas(*leitura, "SELECT IdProduto, IdProdutoPrincipal FROM TEstProduto ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"101", "101"}, {"102", "102"}, {"103", "103"}, {"104", "104"}}));
}
