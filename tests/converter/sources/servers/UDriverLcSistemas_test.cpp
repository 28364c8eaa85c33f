// The LC Sistemas clients, suppliers, receivables and products migrated
// from a MariaDB database without a window: a company's state registration
// kept only when valid for its state, a supplier's trade name standing in
// for a blank registered name, receivables settled or open in full with
// their totals to the cent, the source's categories replacing the target's
// sub-groups. The driver passes the conformance suite on the MariaDB test
// server.
#include "converter/sources/servers/UDriverLcSistemas.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/URotinaImportacao.h"
#include "platform/SourceConnection.h"
#include "platform/DataSet.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemMariaDB.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TContextoLcSistemas : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "LcSistemas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverLcSistemas>(); }
    std::string SemOrigem() const override { return OrigemMariaDB::SemServidor(); }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        OrigemMariaDB::TServidor servidor = *OrigemMariaDB::Servidor();
        OrigemMariaDB::CriaOrigem(servidor, "lcsistemas_source.sql");
        respostas.Servidor = OrigemMariaDB::Configuracao(servidor);
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 4, 4, {}, {{"TGERPESSOA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}},
             {{"SELECT P.IdPessoa, P.Nome, P.Pessoa, COALESCE(P.CPFCNPJ, ''), COALESCE(P.RGIE, ''), "
               "COALESCE(P.ContatoFone, ''), COALESCE(E.IdCidade, 0), COALESCE(E.CEP, ''), COALESCE(E.Endereco, ''), "
               "E.Numero, COALESCE(E.Complemento, ''), COALESCE(E.Bairro, ''), COALESCE(E.Fone, ''), "
               "COALESCE(E.Celular, '') FROM TGerPessoa P JOIN TRecClienteEndereco E "
               "ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 ORDER BY P.IdPessoa",
               // The registration of a company only when valid for its
               // state; a city code that is no number leaves no city.
               {{"1", "JOAO ANTONIO", "F", "52998224725", "12345", "6635310001", "4001", "78.550-000", "RUA IPE", "12",
                 "PROXIMO AO POSTO", "CENTRO", "6635310001", "66999991111"},
                {"2", "MERCADO BOM PRECO", "J", "11222333000181", "00130000019", "6635210000", "4002", "78.580-000",
                 "AV. BRASIL", "900", "", "SETOR SUL", "6635210000", ""},
                {"3", "OFICINA ZE", "J", "45723174000110", "", "", "4001", "", "RUA B", "S/N", "", "", "", ""},
                {"4", "CLIENTE ? BALCAO", "F", "", "", "", "0", "", "", "S/N", "", "", "", ""}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, COALESCE(CPFCNPJ, ''), COALESCE(RGIE, ''), "
               "COALESCE(ContatoFone, ''), COALESCE(IdCidade, 0), COALESCE(Endereco, ''), COALESCE(Numero, ''), "
               "COALESCE(Bairro, ''), COALESCE(CEP, ''), COALESCE(Fone, ''), COALESCE(Fax, ''), COALESCE(Email, ''), "
               "Usuario, Status, COALESCE(CAST(Obs AS VARCHAR(200)), '') FROM TPagFornecedor ORDER BY IdFornecedor",
               // A blank registered name takes the trade name; the district
               // keeps its case; a supplier without notes has none.
               {{"1", "DISTRIBUIDORA AVILA LTDA", "AVILA", "J", "12345678000195", "ISENTO", "6635315000", "4001",
                 "RUA SAO BENTO", "45", "Jardim Italia", "78550000", "6635315000", "(66) 3531-5001",
                 "vendas@avila.com.br", "IMPLANTACAO", "A", "entrega às terças\r\n"},
                {"2", "JOSE PEREIRA", "JOSE PEREIRA", "F", "52998224725", "", "", "4002", "", "S/N", "", "78580000",
                 "", "", "", "IMPLANTACAO", "A", ""},
                {"3", "FORNECEDOR TRES", "FORNECEDOR  ", "F", "", "", "", "0", "", "S/N", "", "", "", "", "",
                 "IMPLANTACAO", "A", ""}}}}},
            {"Contas a Receber", 7, 5, {"Cliente 99 não encontrado!", "Título 7 sem data de vencimento"},
             {{"TRECDOCUMENTO", 5}, {"TRECPARCELA", 5}},
             {{"SELECT D.Documento, D.Complemento, D.IdCliente, D.Origem, CAST(D.Valor * 10000 AS BIGINT), "
               "CAST(D.Emissao AS DATE), P.Parcela, CAST(P.Vencimento AS DATE), CAST(P.ValorBaixado * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT), COALESCE(CAST(P.UltimoRecebimento AS DATE), '') FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               // Values cut to the cents by the source query; a receipt date
               // settles the whole value, a 0000-00-00 one is none.
               {{"1", "FV-1/NF100", "1", "IMP", "1504500", "10/01/2024", "1", "10/02/2024", "0", "1504500", ""},
                {"2", "FD-2/B-7", "2", "IMP", "2009900", "15/01/2024", "1", "15/02/2024", "2009900", "0",
                 "2024-03-01"},
                {"3", "", "4", "IMP", "899000", "01/02/2024", "1", "01/03/2024", "0", "899000", ""},
                {"6", "FD-6/B-8", "1", "IMP", "751200", "05/02/2024", "1", "05/03/2024", "0", "751200", ""},
                {"8", "FV-8/NF102", "3", "IMP", "12345600", "06/02/2024", "1", "06/03/2024", "0", "12345600",
                 ""}}}}},
            // The product of a category the source lacks is refused by the
            // target; the categories replace the sub-groups (1 goes).
            {"Produtos", 3, 2, {"Produto: "},
             {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTPRODUTOESTOQUE", 1}, {"TESTPRODUTOMOVIMENTO", 1},
              {"TESTSUBGRUPO", 1}},
             {{"SELECT Matricula, Descricao, COALESCE(CodReferencia, ''), "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, Embalagem, CAST(QtdeEmbalagem AS INTEGER), IdSubGrupo, COALESCE(CodNCM, ''), "
               "COALESCE(CodCEST, ''), CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Fabrica_Atual * 10000 AS BIGINT), CAST(Fabrica_MedioAtual * 10000 AS BIGINT), Usuario "
               "FROM TEstProduto ORDER BY Matricula",
               // New ids and internal barcodes (the options' defaults); the
               // amounts rounded once, from the source's five decimals.
               {{"P500", "Arroz Tipo 1 5kg", "REF-1", "INTERNO", "FD", "1", "10", "10063021", "1709600", "230000",
                 "165000", "151235", "151235", "IMPORTACAO"},
                {"P501", "Sabão ? coco", "", "INTERNO", "UN", "1", "11", "", "", "35000", "21000", "20000", "20000",
                 "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY 1",
               {{"10", "1", "Grãos", "IMPORTACAO"}, {"11", "1", "Limpeza ?", "IMPORTACAO"}}},
              {"SELECT CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento", {{"305000"}}}}},
        };
    }
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "a closed connection dialog starts the driver with no import"};
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao, const std::string& tabela) const override {
        if (importacao == "Produtos" && tabela == "TESTSUBGRUPO") {
            return {true, "the sub-groups are replaced by the categories before the first product"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoFalhaAoIniciar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "the sub-groups cannot be deleted while the first run's products refer to them"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Contas a Receber") {
            return {true, "receivables carry no key of the source: each import adds them again"};
        }
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source ids and are written again over themselves"};
        }
        return {};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE" ||
                                         tabela == "TESTSUBGRUPO")) {
            return {true, "the product clean-up leaves the company rows, the stock balances and the categories"};
        }
        return {};
    }
};

const TContextoLcSistemas Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(LcSistemas, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The driver started over the fixture on a fresh target, its imports run
// one by one as the screen runs them.
class DriverLcSistemasTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto servidor = OrigemMariaDB::Servidor();
        if (!servidor) {
            GTEST_SKIP() << OrigemMariaDB::MotivoSemServidor;
        }
        UParametrosVdr::Reinicia();
        Servidor = *servidor;
        OrigemMariaDB::CriaOrigem(Servidor, "lcsistemas_source.sql");
        Respostas.Servidor = OrigemMariaDB::Configuracao(Servidor);
        Registro.Registra("LC Sistemas", ClasseDriver<TDriverLcSistemas>());
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
    }
    void TearDown() override {
        if (DriverAtual != nullptr) {
            for (auto& implementacao : DriverAtual->Implementacoes) {
                implementacao->Fecha();
            }
        }
        UParametrosVdr::Reinicia();
    }
    TResultadoImportacao Importa(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome != nome) {
                continue;
            }
            TMemDataSet& dados = implementacao->Abre();
            std::unique_ptr<TRotinaImportacao> rotina = implementacao->ClasseRotina->Cria(
                implementacao->GetConexao(), implementacao->ClasseLeitor, &Destino.Connection());
            TImportador importador(*rotina, Destino.Connection());
            importador.ArquivoLog = Pasta.File("importacao.log");
            return importador.Executa(dados);
        }
        ADD_FAILURE() << "no import " << nome;
        return {};
    }
    // The source's own answer to a query of one value, as text.
    std::string NaOrigem(const std::string& sql) {
        TSourceConnection conexao(OrigemMariaDB::Conexao(Servidor));
        TMemDataSet dados;
        conexao.Open(sql, dados);
        return dados.Fields(0).AsString();
    }

    OrigemMariaDB::TServidor Servidor;
    TestSupport::TempDir Pasta;
    TestSupport::TargetDatabase Destino{Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
};

}  // namespace

// The open and the settled receivables in the target, to the cent, are
// what the source's rows give by the mapping's own rules, summed by the
// source database: titles of invoices and duplicates (FV, FD) whose client
// is in the source's client table and that have both dates, each of its
// value cut to the cents; open when it has no receipt date (MySQL's
// 0000-00-00 is none), settled in full otherwise.
TEST_F(DriverLcSistemasTest, OpenAndSettledTotalsMatchTheSourceToTheCent) {
    ASSERT_EQ(Importa("Clientes").Gravadas, 4);
    TResultadoImportacao receber = Importa("Contas a Receber");
    EXPECT_EQ(receber.Recusadas.size(), 2u);
    const std::string titulos =
        " FROM receber WHERE tipo IN ('FV', 'FD') AND id_cliente IN (SELECT ID FROM cliente)"
        " AND emissao <> '0000-00-00' AND vencimento <> '0000-00-00'";
    const std::string emAberto = NaOrigem("SELECT CAST(SUM(TRUNCATE(valor_original, 2)) * 100 AS SIGNED)" + titulos +
                                          " AND (data_rec IS NULL OR data_rec = '0000-00-00')");
    const std::string baixado = NaOrigem("SELECT CAST(SUM(TRUNCATE(valor_original, 2)) * 100 AS SIGNED)" + titulos +
                                         " AND data_rec <> '0000-00-00'");
    ASSERT_EQ(emAberto, "155003");    // 150.45 + 89.90 + 75.12 + 1234.56
    ASSERT_EQ(baixado, "20099");     // 200.99
    EXPECT_EQ(EngineTest::Linhas(Destino.Connection(),
                                 "SELECT CAST(SUM(ValorPendente) * 100 AS BIGINT), CAST(SUM(ValorBaixado) * 100 AS "
                                 "BIGINT), CAST(SUM(Valor) * 100 AS BIGINT) FROM TRecParcela"),
              (std::vector<std::vector<std::string>>{{emAberto, baixado, std::to_string(155003 + 20099)}}));
}

// With the options to draw new ids and barcodes off, the products keep
// the source's ids and barcodes; an empty barcode is left to the target's
// internal code.
TEST_F(DriverLcSistemasTest, TheOptionsOffKeepTheSourcesIdsAndBarcodes) {
    GerarNovoIdProduto = false;
    GerarNovoCodigoBarras = false;
    TResultadoImportacao produtos = Importa("Produtos");
    EXPECT_EQ(produtos.Gravadas, 2);
    ASSERT_EQ(produtos.Recusadas.size(), 1u);
    EXPECT_EQ(produtos.Recusadas[0].Linha, 3);
    EXPECT_EQ(produtos.Recusadas[0].Mensagem,
              "Produto: 502 Mensagem: Violação da Chave Estrangeira TESTPRODUTO_FK_SUBGRUPO da tabela TESTPRODUTO !");
    EXPECT_EQ(EngineTest::Linhas(Destino.Connection(),
                                 "SELECT IdProduto, IdProdutoPrincipal, Matricula, "
                                 "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
                                 "THEN 'INTERNO' ELSE CodBarras END FROM TEstProduto ORDER BY IdProduto"),
              (std::vector<std::vector<std::string>>{{"500", "500", "P500", "7891000055123"},
                                                     {"501", "501", "P501", "INTERNO"}}));
}
