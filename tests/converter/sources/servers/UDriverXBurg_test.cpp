// The xBurg product list migrated end to end without a window, from its
// table cardpro staged as libmdb stages an Access file's. The driver passes
// the conformance suite; a real Access file, one with a password and one
// that is no Access file show what the staging of real files answers.
#include "converter/sources/servers/UDriverXBurg.h"

#include "platform/SourceStaging.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/FixturaAccess.h"
#include "tests/converter/sources/servers/TesteDriverAccess.h"
#include "tests/support/AmostrasAccess.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TT = TStagingType;

namespace {

FixturaAccess::TArquivo cardpro() {
    return {{
        {"cardpro",
         {{"E_COD", TT::Integer}, {"E_NOM", TT::Text, 40}, {"E_VLR", TT::Float}, {"E_GRU", TT::Smallint}},
         {
             {101, "X-Burguer", 18.5, 1},
             // Blanks around the name; accented letters keep their case.
             {102, "  açaí com granola  ", 12.34566, 2},
             // No price. The prices have a fifth decimal: money keeps four.
             {103, "Água 500ml", Variant::Null(), 3},
             // The same name as another: both are written.
             {104, "x-burguer", 19.99994, 1},
         }},
    }};
}

class TContextoXBurg : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "XBurg"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverXBurg>(); }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        FixturaAccess::Cria(pasta + "/XBURG.mdb", cardpro());
        respostas.Arquivo = pasta + "/XBURG.mdb";
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string&) const override {
        return {true, "the products take new ids, so a second import writes them again"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // In name order, as Jet's text order sorts them (without regard
            // to case, an accented letter beside its own); each with the
            // opening stock of 1.
            {"Produtos", 4, 4, {},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 4}, {"TESTPRODUTOESTOQUE", 4}},
             {{"SELECT Descricao, DescComum, CodReferencia, CAST(PrecoVenda * 10000 AS INTEGER), Embalagem, "
               "CAST(QtdeEmbalagem AS INTEGER), IdMarca, IdSubGrupo, Usuario, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END FROM TEstProduto ORDER BY PrecoVenda",
               {{"ÁGUA 500ML", "ÁGUA 500ML", "", "0", "UN", "1", "1", "1", "IMPORTACAO", "INTERNO"},
                {"AçAí COM GRANOLA", "AçAí COM GRANOLA", "", "123457", "UN", "1", "1", "1", "IMPORTACAO", "INTERNO"},
                {"X-BURGUER", "X-BURGUER", "", "185000", "UN", "1", "1", "1", "IMPORTACAO", "INTERNO"},
                {"X-BURGUER", "X-BURGUER", "", "199999", "UN", "1", "1", "1", "IMPORTACAO", "INTERNO"}}},
              {"SELECT CAST(SUM(Qtde) AS INTEGER) FROM TEstProdutoMovimento", {{"4"}}}}},
        };
    }
};

const TContextoXBurg Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(XBurg, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverXBurgTest : public FixturaAccess::TTesteDriver {
protected:
    DriverXBurgTest() : TTesteDriver("xBurg (Pontes e Lacerda)", ClasseDriver<TDriverXBurg>(), Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()) {}
};

}  // namespace

TEST_F(DriverXBurgTest, TheFileIsAskedForFromTheDrivesRootAndItsProductsOffered) {
    FixturaAccess::Cria(Dir.File("xburg.mdb"), cardpro());
    Inicia(Dir.File("xburg.mdb"));
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Access Database|*.mdb");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->Nome, "Produtos");
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, "SELECT * FROM cardpro ORDER BY E_Nom");
    EXPECT_EQ(DriverAtual->GetNome(), "XBurg");
    // The question unanswered ends the start.
    Respostas.Arquivo.reset();
    EXPECT_THROW(Inicia(""), EDriverInitializationError);
}

// With GerarNovoIdProduto off the source code is the product's id. The
// rows come in Jet's text order: "açaí" before "Água", the accent counting
// only between texts of the same letters.
TEST_F(DriverXBurgTest, TheSourceCodeIsTheIdOnlyWhenNewIdsAreOff) {
    FixturaAccess::Cria(Dir.File("xburg.mdb"), cardpro());
    Inicia(Dir.File("xburg.mdb"));
    TMemDataSet& dados = DriverAtual->Implementacoes[0]->Abre();
    ASSERT_EQ(dados.RecordCount(), 4);
    for (bool novo : {true, false}) {
        GerarNovoIdProduto = novo;
        dados.First();
        auto produto = TProdutoXBurg::Create();
        produto->CarregaOrigem(dados);
        EXPECT_EQ(produto->IdProduto, novo ? 0 : 102) << novo;
        EXPECT_EQ(produto->Descricao, "AçAí COM GRANOLA");
    }
    DriverAtual->Implementacoes[0]->Fecha();
}

// A real Access file goes through libmdb: it is staged, the driver's SQL runs
// on it and names what the file lacks; the file itself is never written. A
// file with a database password, and one that is no Access file, give one
// clear message when the import is opened.
TEST_F(DriverXBurgTest, RealFilesAreStagedAndNeverWritten) {
    std::string amostra = AmostrasAccess::Amostra("nwind.mdb");
    if (amostra.empty()) {
        GTEST_SKIP() << "the shared Access samples are absent here";
    }
    std::string arquivo = Dir.File("nwind.mdb");
    AmostrasAccess::Copia(amostra, arquivo);
    const std::vector<char> antes = AmostrasAccess::Bytes(arquivo);
    const auto data = fs::last_write_time(arquivo);
    Inicia(arquivo);
    std::string falha = FixturaAccess::FalhaAoAbrir(*DriverAtual->Implementacoes[0]);
    EXPECT_NE(falha.find("cardpro"), std::string::npos) << falha;
    EXPECT_EQ(AmostrasAccess::Bytes(arquivo), antes);
    EXPECT_EQ(fs::last_write_time(arquivo), data);

    std::string comSenha = Dir.File("senha.mdb");
    AmostrasAccess::Copia(amostra, comSenha);
    AmostrasAccess::GravaSenha(comSenha, u"segredo");
    std::string texto = Dir.File("texto.mdb");
    AmostrasAccess::Grava(texto, {'n', 'a', 'o'});
    const std::pair<std::string, std::string> casos[] = {
        {comSenha, "\"" + comSenha + "\": a senha do banco de dados não confere"},
        {texto, "\"" + texto + "\": não é um banco de dados Access"},
    };
    for (const auto& [caminho, mensagem] : casos) {
        Inicia(caminho);
        falha = FixturaAccess::FalhaAoAbrir(*DriverAtual->Implementacoes[0]);
        EXPECT_NE(falha.find(mensagem), std::string::npos) << falha;
        EXPECT_EQ(falha.find("segredo"), std::string::npos) << falha;
    }
}
