// A ZazCentauro database file migrated end to end without a window: the
// driver asks for the ".zaz" file, offers its ten imports in button order
// (most of their queries made when the import is opened, for the source
// company of the screen's option), copies brands, groups and sub-groups
// before the products and the objects' brands and models before the
// objects, and switches the stock triggers off around the sales orders.
// Each import runs over the fixture into a real target (conformance
// suite); what the awkward rows become is checked column by column, and the
// orders' net values and the open receivables and payables against what
// the fixture's rows give.
#include "converter/sources/files/UDriverZazCentauro.h"

#include "converter/engine/UGatilhosDesligados.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/sources/files/UComissionadosZazCentauro.h"
#include "converter/sources/files/UContaPagarZazCentauro.h"
#include "converter/sources/files/UContaReceberZazCentauro.h"
#include "converter/sources/files/UItensZazCentauro.h"
#include "converter/sources/files/UOrdemServicoZazCentauro.h"
#include "converter/sources/files/UProdutoZazCentauro.h"
#include "foundation/DovExceptions.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Conformidade::TConteudoEsperado;
using Conformidade::TImportacaoEsperada;

namespace {

void CriaOrigem(const std::string& caminho) { OrigemFirebirdTeste::Cria(caminho, {"zazcentauro_source.sql"}); }

// What the target holds beside the suite's cities: the mechanics'
// speciality and the purchase operation the invoices are entered under.
std::string SementeZaz() {
    return Conformidade::CidadesPadrao() +
           "INSERT INTO TVdaComissionadoTipo (especialidade_id, Descricao) VALUES (3, 'MECANICO');\n"
           "INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, "
           "AtualizaCusto, AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', 'S', 'S', "
           "'N');\n";
}

class TContextoZazCentauro : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "ZazCentauro"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverZazCentauro>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/ZAZCENTAURO.zaz";
        CriaOrigem(*respostas.Arquivo);
        // A fresh target starts with the screen's options as the program
        // starts them (the service orders' first number above all).
        UParametrosVdr::Reinicia();
    }
    std::string SementeDestino() const override { return SementeZaz(); }
    std::vector<TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, OrgaoExpedidor, Endereco, Numero, Bairro, "
               "CEP, IdCidade, Fone, Fax, Email, Contato, ContatoFone, VendedorNome, VendedorFoneCom, "
               "VendedorFoneRes, VendedorFoneCel, VendedorEmail, CAST(DataCadastro AS VARCHAR(30)), Obs, Usuario, "
               "Status FROM TPagFornecedor ORDER BY IdFornecedor",
               {// No trade name: the name; the house number the street's
                // digits 7 and 120.
                {"10", "J", "DISTRIBUIDORA ACAO LTDA", "DISTRIBUIDORA ACAO LTDA", "11222333000181", "13.123.456-7",
                 "SEFAZ", "RUA 7 DE SETEMBRO, 120", "7120", "Jardim Italia", "78550000", "4001", "6635310003",
                 "6635310004", "vendas@acao.com.br", "MARCIO", "6635310000", "PEDRO VENDAS", "6635310001",
                 "6635310002", "66999112233", "pedro@acao.com.br", "2015-03-02 00:00:00.0000", "Entrega às terças\r\n",
                 "IMPLANTACAO", "A"},
                // A CEP no city has: no city; a street without digits: "S/N".
                {"11", "F", "JOAO FERRAGENS", "FERRAGENS DO JOAO", "52998224725", "", "", "AVENIDA BRASIL", "S/N",
                 "Centro", "99999999", "", "6535551234", "", "", "", "", "", "", "", "", "",
                 "2018-06-10 00:00:00.0000", "", "IMPLANTACAO", "A"}}}}},
            // Products 1 to 3 of company 1; the brands, groups and sub-groups
            // of the source company copied first.
            {"Produtos", 3, 3, {},
             {{"TESTMARCA", 3}, {"TESTGRUPO", 4}, {"TESTSUBGRUPO", 2}, {"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3},
              {"TESTPRODUTOESTOQUE", 2}, {"TESTPRODUTOMOVIMENTO", 2}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "BIC", "IMPORTACAO"}, {"2", "TILIBRA", "IMPORTACAO"}, {"3", "LUBRAX", "IMPORTACAO"}}},
              {"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "PAPELARIA", "1", "REV", "IMPORTACAO"},
                {"2", "OFICINA", "3", "SER", "IMPORTACAO"},
                {"11", "ESCRITORIO", "2", "CON", "IMPORTACAO"},
                {"12", "DIVERSOS", "1", "REV", "IMPORTACAO"}}},
              // Group 1 sub-group 10 and group 11 sub-group 0 are both 110:
              // the later one stays.
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"25", "2", "LUBRIFICANTES", "IMPORTACAO"}, {"110", "11", "CADERNOS", "IMPORTACAO"}}},
              {"SELECT DescComum, CodReferencia, Embalagem, CodNCM, IdSubGrupo, IdMarca, Usuario, "
               "CAST(CAST(VarejoPreco AS NUMERIC(18,4)) AS VARCHAR(30)), "
               "CAST(CAST(Reposicao_Atual AS NUMERIC(18,4)) AS VARCHAR(30)), "
               "CAST(CAST(UltEntrada_Qtde AS NUMERIC(18,4)) AS VARCHAR(30)), CAST(UltEntrada_Data AS VARCHAR(30)), "
               "CAST(CAST(DataCadastro AS DATE) AS VARCHAR(10)) FROM TEstProduto ORDER BY DescComum",
               {// A replacement cost above the price: 0.
                {"Caderno 96 folhas", "", "CX", "48202000", "110", "2", "ANA", "10.0000", "0.0000", "4.0000",
                 "2024-04-02", "2019-01-06"},
                // The price's fifth decimal rounds it once to four.
                {"Caneta Azul", "REF-1", "UN", "96081000", "110", "1", "ANA", "3.0000", "1.5000", "50.0000",
                 "2024-03-10", "2019-01-05"},
                {"Óleo de motor 1L", "OL-20", "LT", "27101932", "25", "3", "BRUNO", "35.5000", "20.0000", "0.0000",
                 "", "2019-02-01"}}},
              // The available stock opens the stock; none gives none.
              {"SELECT P.DescComum, CAST(CAST(M.Qtde AS NUMERIC(18,4)) AS VARCHAR(30)) FROM TEstProdutoMovimento M "
               "JOIN TEstProduto P ON P.IdProduto = M.IdProduto ORDER BY P.DescComum",
               {{"Caderno 96 folhas", "3.0000"}, {"Caneta Azul", "10.0000"}}}}},
            // Products 1 and 3 last entered through invoice 202, which
            // becomes one target invoice; product 2's entry is in transit.
            {"Notas Entrada", 3, 2, {},
             {{"TNFNNOTA", 1}, {"TNFNPRODUTO", 2}, {"TESTPRODUTOMOVIMENTO", 2}, {"TNFNCOMPETENCIA", 1}},
             {{"SELECT IdNota, IdFornecedor, Nota, ChaveAcesso, CAST(CAST(DataEmissao AS DATE) AS VARCHAR(10)) "
               "FROM TNfnNota ORDER BY IdNota",
               {{"1", "10", "202", "51240311222333000181550010000002021000002020", "2024-03-08"}}},
              {"SELECT N.Nota, M.IdProduto, CAST(CAST(M.Qtde AS NUMERIC(18,4)) AS VARCHAR(30)), M.IdTipoMovimento "
               "FROM TNfnProduto P JOIN TNfnNota N ON N.Empresa = P.Empresa AND N.IdNota = P.IdNota "
               "JOIN TEstProdutoMovimento M ON M.Empresa = P.Empresa AND M.IdMovimento = P.IdMovimento "
               "ORDER BY M.IdProduto",
               {{"202", "1", "50.0000", "9"}, {"202", "3", "12.0000", "9"}}}}},
            // Client 4 is of company 2 only.
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 5}},
             {{"SELECT IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, OrgaoExpedidor, Obs, Ativo "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "F", "JOSE DA SILVA", "ZE DO ACOUGUE", "52998224725", "123456789", "SSP", "Cliente antigo", "S"},
                // A company's CNPJ, still a natural person; blocked.
                {"2", "F", "MERCADO BOM PRECO LTDA", "BOM PRECO", "11222333000181", "00130000019", "", "", "N"},
                {"3", "F", "ANA LUCIA", "", "11144477735", "", "", "", "S"}}},
              // "..." is no billing address; an empty billing street is one.
              {"SELECT IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, CEP, IdCidade FROM "
               "TRecClienteEndereco ORDER BY IdCliente, Tipo",
               {// The address record writes the CEP formatted, an empty number
                // as "S/N".
                {"1", "1", "RUA SAO JOAO", "123", "APTO 2", "CENTRO SUL", "78.005-000", "3998"},
                {"2", "1", "AV. GETULIO VARGAS", "1500", "LOJA 3", "GOIABEIRAS", "78.550-000", "4001"},
                {"2", "2", "RUA DA COBRANCA", "77", "FUNDOS", "CENTRO", "78.580-000", "4002"},
                {"3", "1", "TRAVESSA DAS FLORES", "S/N", "", "JARDIM ITALIA", "78.890-000", "4003"},
                {"3", "2", "", "S/N", "", "", "", ""}}}}},
            // One document per open instalment not renegotiated; client 999
            // is not in the target.
            {"Contas a Receber", 4, 3,
             {"Cliente 999 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(CAST(D.Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(D.Valor AS VARCHAR(30)), D.QtdeParcela, D.Origem, P.Parcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)), CAST(P.UltimoRecebimento AS VARCHAR(30)) FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.IdCliente, D.Documento, P.Vencimento",
               {{"1", "V101", "Venda 101", "2024-05-02", "100.1235", "1", "IMP", "1", "1", "2024-06-02", "100.1235",
                 "0.0000", "100.1235", ""},
                {"1", "V101", "Venda 101", "2024-05-02", "50.0000", "1", "IMP", "1", "1", "2024-07-02", "50.0000",
                 "30.0000", "20.0000", "2024-06-20"},
                // Not renegotiated (0): the last receipt is the settlement's
                // day.
                {"2", "D200", "Duplicata", "2024-04-01", "45.5000", "1", "IMP", "1", "1", "2024-06-01", "45.5000",
                 "0.0000", "45.5000", "2024-05-15"}}}}},
            // Two documents with an open instalment; the settled instalment
            // comes along, the renegotiated one does not.
            {"Contas a Pagar", 2, 2, {},
             {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 3}},
             {{"SELECT IdFornecedor, Documento, Complemento, IdTipo, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), QtdeParcela, Origem FROM TPagDocumento ORDER BY Documento",
               {{"10", "NF 500", "COMPRA DE MERCADORIAS", "3", "2024-03-10", "200.0000", "2", "IMP"},
                {"11", "REC 9", "FERRAGENS", "1", "2024-03-15", "33.3334", "1", "IMP"}}},
              {"SELECT D.Documento, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), "
               "CAST(P.ValorBaixado AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)) FROM TPagParcela P "
               "JOIN TPagDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento "
               "ORDER BY D.Documento, P.Vencimento",
               {// What was paid leaves the pending value (the settled value
                // itself is the settlements' to keep).
                {"NF 500", "2024-04-10", "100.0000", "0.0000", "0.0000"},
                {"NF 500", "2024-05-10", "100.0000", "0.0000", "60.0000"},
                {"REC 9", "2024-04-15", "33.3334", "0.0000", "33.3334"}}}}},
            {"Comissionado", 2, 2, {}, {{"TVDACOMISSIONADO", 2}},
             {{"SELECT IdComissionado, Nome, Fone, IdComissionadoTipo, CAST(CAST(Produto1 AS NUMERIC(18,4)) AS VARCHAR(30)), "
               "CAST(CAST(Produto2 AS NUMERIC(18,4)) AS VARCHAR(30)), CAST(CAST(Servico1 AS NUMERIC(18,4)) AS VARCHAR(30)), CAST(CAST(Servico2 AS NUMERIC(18,4)) AS VARCHAR(30)) "
               "FROM TVdaComissionado ORDER BY IdComissionado",
               // 6.00005 in a DOUBLE PRECISION column: rounded once from the
               // source's own decimal, as every reader's amount is.
               {{"5", "ANA", "6533330005", "1", "2.5000", "3.0000", "5.0000", "6.0001"},
                {"6", "BRUNO MECANICO", "", "3", "0.0000", "0.0000", "10.0000", "10.0000"}}}}},
            {"Objeto OS", 2, 2, {},
             {{"TORDEMOBJETO", 2}, {"TORDEMMARCA", 2}, {"TORDEMMODELO", 2}},
             {{"SELECT IdObjeto, IdModelo, IdCliente, Descricao, AnoMode, AnoFabr, Cor, Obs, Tipo, Capacidade, "
               "Generico, CapPotCil, Placa, Combustivel, Chassi, NumInMetro FROM TOrdemObjeto ORDER BY IdObjeto",
               {{"1", "10", "1", "GOL 1.0", "2011", "2010", "PRATA", "Arranhado", "CARRO", "5", "N", "1.0", "ABC1D23",
                 "1", "9BWZZZ377VT004251", "IN-1"},
                // No client: the consumer.
                {"2", "11", "88888", "BETONEIRA", "", "", "", "", "", "", "S", "", "", "", "", ""}}},
              {"SELECT IdMarca, Descricao FROM TOrdemMarca ORDER BY IdMarca", {{"1", "VOLKSWAGEN"}, {"2", "MENEGOTTI"}}},
              {"SELECT IdModelo, IdMarca, Descricao FROM TOrdemModelo ORDER BY IdModelo",
               {{"10", "1", "GOL"}, {"11", "2", "BETONEIRA 400L"}}}}},
            // Numbered from the option (which moves on from run to run, so
            // the number is left out here); the plate joins the object's
            // description. The order of object 2 is of a product 999 the
            // target lacks: refused naming it.
            {"Ordem de Serviço", 2, 1,
             {"Ordem Serviço: 2 Mensagem: Produto de código 999 não encontrado no destino"},
             {{"TORDEMSERVICO", 1},
              {"TVDAPEDIDO", 1},
              {"TESTPRODUTOMOVIMENTO", 2},
              {"TVDAPRODUTOCOMISSIONADO", 1},
              {"TREGREGISTRO", 1},
              {"TREGREGISTROFORMA", 1},
              {"TESTPRODUTOESTOQUE", 1},
              {"TREGPERIODO", 1}},
             {{"SELECT O.IdObjeto, O.IdResponsavel, O.IdMecanico, O.Situacao, O.Defeito, "
               "O.DescricaoObjeto, CAST(O.AberturaData AS VARCHAR(24)), CAST(O.PrevisaoData AS VARCHAR(24)), "
               "P.IdCliente, P.ClienteNome, CAST(P.TotalBruto AS VARCHAR(30)), CAST(P.Desconto AS VARCHAR(30)), "
               "CAST(P.TotalLiquido AS VARCHAR(30)) FROM TOrdemServico O JOIN TVdaPedido P ON P.Empresa = O.Empresa "
               "AND P.IdPedido = O.IdPedido ORDER BY O.IdObjeto",
               {{"1", "5", "6", "EXECUTANDO", "Barulho no motor", "GOL 1.0 - PLACA: ABC1D23",
                 "2024-06-01 08:00:00.0000", "2024-06-03 00:00:00.0000", "1", "JOSÉ DA SILVA", "110.1235", "0.0000",
                 "110.1235"}}},
              // The seller 0: no commission.
              {"SELECT O.IdObjeto, M.IdProduto, M.Descricao, CAST(CAST(M.Qtde AS NUMERIC(18,4)) AS VARCHAR(30)), "
               "CAST(CAST(M.PrVenda AS NUMERIC(18,4)) AS VARCHAR(30)), CAST(CAST(M.Desconto AS NUMERIC(18,4)) AS "
               "VARCHAR(30)), (SELECT LIST(C.IdComissionado) FROM TVdaProdutoComissionado C WHERE C.Empresa = "
               "M.Empresa AND C.Identificador = M.IdMovimento) FROM TEstProdutoMovimento M JOIN TOrdemServico O ON "
               "O.Empresa = M.Empresa AND O.IdPedido = M.IdPedido ORDER BY O.IdObjeto, M.IdProduto",
               {{"1", "1", "CANETA BRINDE", "10.0000", "3.0000", "0.0000", ""},
                {"1", "3", "Óleo de motor 1L", "1.0000", "80.1235", "0.0000", "6"}}}}},
            // Sales 101 and 102 of company 1; 102 has no items: one empty
            // movement. Their records go into the period the service orders
            // opened.
            {"Pedido de Venda", 2, 2, {},
             {{"TVDAPEDIDO", 2},
              {"TESTPRODUTOMOVIMENTO", 3},
              {"TREGREGISTRO", 2},
              {"TREGREGISTROFORMA", 2},
              // The stock row of the empty movement's product 0.
              {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT IdPedido, IdCliente, ClienteNome, CAST(Data AS VARCHAR(24)), CAST(TotalBruto AS VARCHAR(30)), "
               "CAST(Desconto AS VARCHAR(30)), CAST(TotalLiquido AS VARCHAR(30)), Observacao FROM TVdaPedido WHERE "
               "TipoVenda = 1 ORDER BY IdPedido",
               {// The order keeps its day; the fifth decimal rounds once.
                {"101", "1", "JOSÉ DA SILVA", "2024-05-02 00:00:00.0000", "20.5000", "0.5000", "20.0000",
                 "Entregar à tarde"},
                {"102", "2", "MERCADO BOM PREÇO", "2024-05-03 00:00:00.0000", "33.3334", "0.0000", "33.3334", ""}}},
              {"SELECT M.IdPedido, M.IdProduto, M.Descricao, CAST(CAST(M.Qtde AS NUMERIC(18,4)) AS VARCHAR(30)), "
               "CAST(CAST(M.PrVenda AS NUMERIC(18,4)) AS VARCHAR(30)), CAST(CAST(M.Valor AS NUMERIC(18,4)) AS VARCHAR(30)), CAST(CAST(M.Desconto AS NUMERIC(18,4)) AS VARCHAR(30)) "
               "FROM TEstProdutoMovimento M JOIN TVdaPedido P ON P.Empresa = M.Empresa AND P.IdPedido = M.IdPedido "
               "WHERE P.TipoVenda = 1 ORDER BY M.IdPedido, M.IdProduto",
               {// The product's description as the source holds it, unless the
                // item's edited one is not blank.
                {"101", "1", "  Caneta Azul  ", "2.0000", "5.0000", "5.0000", "0.0000"},
                {"101", "2", "CADERNO ESPECIAL", "1.0000", "10.5000", "10.5000", "0.5000"},
                // No items: one empty movement, of no product.
                {"102", "", "", "0.0000", "0.0000", "0.0000", "0.0000"}}}}},
        };
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos") {
            return {tabela == "TESTMARCA" || tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO",
                    "the brands, groups and sub-groups are copied before the products' transaction"};
        }
        if (importacao == "Objeto OS") {
            return {tabela == "TORDEMMARCA" || tabela == "TORDEMMODELO",
                    "the objects' brands and models are copied before the objects' transaction"};
        }
        if (importacao == "Ordem de Serviço" || importacao == "Pedido de Venda") {
            return {tabela == "TREGPERIODO", "the orders' period is opened before their rows, whatever the rows do"};
        }
        return {};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons, not their natural-person details"};
        }
        if (tabela == "TESTMARCA" || tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO") {
            return {true, "the product clean-up leaves brands and groups, which the pre-step copies again"};
        }
        if (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the product clean-up leaves the company and stock rows (stock back at zero)"};
        }
        if (tabela == "TORDEMMARCA" || tabela == "TORDEMMODELO") {
            return {true, "the objects' clean-up leaves brands and models, which the pre-steps copy again"};
        }
        if (importacao == "Notas Entrada" && (tabela == "TESTPRODUTOMOVIMENTO" || tabela == "TNFNCOMPETENCIA")) {
            return {true, "the invoices' clean-up leaves the products' opening stock and the invoices' period"};
        }
        if (tabela == "TREGPERIODO") {
            return {true, "the orders' clean-up leaves the financial periods"};
        }
        return {};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        return {importacao == "Notas Entrada", "a product whose last entry is still in transit has no invoice"};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source ids and are written again over themselves"};
        }
        if (importacao == "Produtos") {
            return {true, "products get new ids and codes again"};
        }
        if (importacao == "Notas Entrada") {
            return {true, "the invoice is found by its key and its items are added again"};
        }
        if (importacao == "Contas a Receber" || importacao == "Contas a Pagar") {
            return {true, "open documents carry no key of the source: each import adds them again"};
        }
        if (importacao == "Ordem de Serviço") {
            return {true, "service orders are numbered anew from the option, which moved on"};
        }
        return {};
    }
};

const TContextoZazCentauro Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(ZazCentauro, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverZazCentauroTest : public OrigemFirebirdTeste::TTesteDriver<TDriverZazCentauro> {
protected:
    DriverZazCentauroTest() : TTesteDriver("ZazCentauro (1.4.550)", &CriaOrigem, SementeZaz(), "ZAZ.zaz") {}
    ~DriverZazCentauroTest() override { RemoveNota(Destino.Connection()); }

    // A note a failed test left would switch triggers of another run.
    static void RemoveNota(const TSQLConnection& conexao) {
        std::error_code ignorado;
        std::filesystem::remove(UGatilhosDesligados::ArquivoNota(conexao), ignorado);
    }

    TDriverZazCentauro& Zaz() { return static_cast<TDriverZazCentauro&>(*DriverAtual); }
    // The first cell of a query of the source file.
    std::string NaOrigem(const std::string& sql) { return OrigemFirebirdTeste::Valor(Origem, sql); }
    // The triggers of the stock movements that are switched off, as ",A,B,".
    std::string GatilhosInativos() {
        std::string lista = ",";
        for (const auto& linha : OrigemFirebirdTeste::Linhas(
                 *Leitura, "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1 "
                           "ORDER BY RDB$TRIGGER_NAME")) {
            lista += linha.front() + ",";
        }
        return lista;
    }
    // The target's own triggers with their state, as ",NAME:0,NAME:1,"
    // (1: inactive).
    static std::string Catalogo(TSQLConnection& conexao) {
        std::string lista = ",";
        for (const auto& linha : OrigemFirebirdTeste::Linhas(
                 conexao, "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM "
                          "RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$TRIGGER_NAME")) {
            lista += linha.front() + ",";
        }
        return lista;
    }
    std::string Catalogo() { return Catalogo(*Leitura); }
};

}  // namespace

TEST_F(DriverZazCentauroTest, AsksForTheZazFileAndTakesMostQueriesWhenAnImportIsOpened) {
    Inicia();
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Zaz Firebird database|*.zaz");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "ZazCentauro");
    // The queries as the system's documentation gives them; those that follow
    // the source company with its number at 1. Only the purchase invoices and
    // the sales orders are fixed.
    struct Caso {
        const char* Nome;
        bool Fixa;
        const char* SQL;
    };
    const Caso casos[] = {
        {"Fornecedores", true, "SELECT * FROM TPagFornecedor"},
        {"Produtos", false,
         "SELECT p1.*, p1.*, p2.Grupo, p2.SubGrupo, p2.UltEntradaQtde, p2.UltEntradaData, p2.CustoReposicao, "
         "p2.PrSugerido, p2.EstDisponivel FROM TEstProdutoGeral p1 LEFT JOIN TEstProduto p2 ON p2.Produto = "
         "p1.Codigo AND p2.Empresa = 1 Where p2.Ativo = 'S' ORDER BY p1.Codigo "},
        {"Notas Entrada", true,
         "SELECT p1.* FROM TEstProdutoGeral p1 LEFT JOIN TEstProduto p2 ON p2.Produto = p1.Codigo AND p2.Empresa = 1 "
         "Where p2.Ativo = 'S' ORDER BY p1.Codigo "},
        // No blank between the company and ORDER.
        {"Clientes", false,
         "SELECT c1.* FROM TRecClienteGeral c1 JOIN TRecCliente c2 ON c2.Codigo = c1.Codigo AND c2.Empresa = "
         "1ORDER BY c1.Codigo "},
        {"Contas a Receber", false,
         "SELECT Dct.Empresa, Dct.Tipo, Dct.Cliente, Dct.Documento, Dct.DocumentoOrigem, Dct.Observacao, Dct.Emissao, "
         "Dct.Valor, Dct.QtdParcela, Dct.Origem, Par.Portador, Par.Vencimento, Par.UltimoRecebimento, "
         "Par.IdRenegociacao, Par.DataBaixa, Par.Valor ValorParcela, Par.ValorPendente, Par.Valor - Par.ValorPendente "
         "AS ValorBaixado, Par.JurosAcumulado, Par.Data_Programada FROM TRecDocumento Dct JOIN TRecParcela Par ON "
         "Par.Empresa = Dct.Empresa AND Par.Cliente = Dct.Cliente AND Par.Tipo = Dct.Tipo AND Par.Documento = "
         "Dct.Documento WHERE Par.ValorPendente>0 AND ((par.idrenegociacao=0) OR (par.idrenegociacao is NULL)) AND "
         "Par.Empresa=1 ORDER BY Dct.Empresa, Dct.Cliente, Dct.Tipo, Dct.Documento, Par.Parcela "},
        {"Contas a Pagar", false,
         "SELECT DISTINCT d.Empresa, d.Fornecedor, d.Tipo, d.Documento, d.Emissao, d.Valor, d.QtdParcela, "
         "d.Complemento, d.Origem, d.Usuario, f.Nome, f.Fantasia FROM TPagParcela p INNER JOIN TPagDocumento d ON "
         "d.Empresa=p.Empresa AND d.Fornecedor=p.Fornecedor AND d.Tipo=p.Tipo AND d.Documento=p.Documento INNER JOIN "
         "TPagFornecedor f ON f.codigo=d.Fornecedor WHERE p.ValorPendente > 0 AND p.Empresa = 1 ORDER BY Empresa, "
         "Fornecedor, Tipo, Documento "},
        {"Comissionado", false, "SELECT * FROM TVenVendedor WHERE Empresa=1"},
        {"Objeto OS", true, "SELECT * FROM TORDOBJETO"},
        {"Ordem de Serviço", false,
         "SELECT Ped.EMPRESA ,Ped.CODIGO ,Ped.CONSUMIDOR ,Ped.CLIENTE ,Ped.CLIENTENOME ,Ped.DATA ,Ped.HORA "
         ",Ped.DATAEFE ,Ped.HORAEFE ,Ped.TIPOOPERACAO ,Ped.VENDEDOR ,Ped.VALORBRUTO ,Ped.PERCDESC ,Ped.VALORDESCONTO "
         ",Ped.VALORLIQUIDO ,Ped.ENTRADA ,Ped.STATUS ,Ped.USUARIO ,Ped.IDORDEMSERVICO ,Ped.TIPOVENDA ,Ped.OBSERVACAO "
         ",Ped.IDTROCAOLEO ,Ped.TIPOPEDIDO ,Ped.IDPRISMA ,Ped.IDOBJETO ,Ped.DescricaoObjeto || ' - PLACA: ' || "
         "obj.Vei_Placa AS DescricaoObjeto ,Ped.KM ,Ped.STATUSORDEMSERVICO ,Ped.MECANICO ,Ped.ORDEMPEDIDO "
         ",Ped.DATASAIDA ,Ped.AJUSTECOMISSAO ,Ped.DATAFECHAMENTO ,Ped.HORAFECHAMENTO ,Ped.IDSITUACAO ,Ped.DEFEITO "
         ",Obs.observacao_os FROM tvenpedido Ped LEFT JOIN TVenObservacaoPedido Obs ON Ped.Codigo = Obs.Pedido LEFT "
         "JOIN TORDOBJETO obj ON obj.Codigo = ped.IdObjeto WHERE TipoOperacao = 27 AND ped.Empresa=1 "},
        {"Pedido de Venda", true,
         "SELECT Ped.EMPRESA ,Ped.CODIGO ,Ped.CONSUMIDOR ,Ped.CLIENTE ,Ped.CLIENTENOME ,Ped.DATA ,Ped.HORA "
         ",Ped.DATAEFE ,Ped.HORAEFE ,Ped.TIPOOPERACAO ,Ped.VENDEDOR ,Ped.VALORBRUTO ,Ped.PERCDESC ,Ped.VALORDESCONTO "
         ",Ped.VALORLIQUIDO ,Ped.STATUS ,Ped.USUARIO ,Ped.OBSERVACAO FROM TVENPEDIDO Ped WHERE Ped.TipoOperacao in "
         "(1, 2, 30) AND Ped.Cliente <> '88888' AND Ped.Cliente <> '99999' AND Ped.DataEFE IS NOT NULL AND "
         "ped.Empresa = 1 ORDER BY PED.CODIGO ASC"},
    };
    IdEmpresaOrigem = 1;
    ASSERT_EQ(DriverAtual->Implementacoes.size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const TImplementacao& implementacao = *DriverAtual->Implementacoes[i];
        SCOPED_TRACE(casos[i].Nome);
        EXPECT_EQ(implementacao.Nome, casos[i].Nome);
        ASSERT_EQ(!implementacao.FuncaoSQL, casos[i].Fixa);
        EXPECT_EQ(casos[i].Fixa ? implementacao.SQL : implementacao.FuncaoSQL(), casos[i].SQL);
    }
}

// The option names the source company each time an import is opened;
// purchase invoices and sales orders always read company 1.
TEST_F(DriverZazCentauroTest, AnotherSourceCompanyIsReadWhenTheImportIsOpenedAgain) {
    Inicia();
    struct Caso {
        const char* Importacao;
        int Empresa1;
        int Empresa2;
    };
    const Caso casos[] = {
        {"Fornecedores", 2, 2},     {"Produtos", 3, 2},       {"Notas Entrada", 3, 3},
        {"Clientes", 3, 1},         {"Contas a Receber", 4, 1}, {"Contas a Pagar", 2, 1},
        {"Comissionado", 2, 1},     {"Objeto OS", 2, 2},      {"Ordem de Serviço", 2, 0},
        {"Pedido de Venda", 2, 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Importacao);
        IdEmpresaOrigem = 1;
        EXPECT_EQ(Implementacao(caso.Importacao).Abre().RecordCount(), caso.Empresa1);
        IdEmpresaOrigem = 2;
        EXPECT_EQ(Implementacao(caso.Importacao).Abre().RecordCount(), caso.Empresa2);
    }
    // The groups and sub-groups of company 2.
    Zaz().CopiaGruposZaz(DriverAtual->Conexao, &Destino.Connection());
    EXPECT_EQ(Alvo("SELECT LIST(IdGrupo || ':' || Descricao) FROM TEstGrupo"), "3:OUTRA EMPRESA");
    EXPECT_EQ(Alvo("SELECT LIST(IdSubGrupo || ':' || IdGrupo) FROM TEstSubGrupo"), "31:3");
}

// A source without a table or a column the driver reads fails when the
// import is opened, naming it, before any row: the queries' own columns
// and those the readers take from a "SELECT *".
TEST_F(DriverZazCentauroTest, ASourceLackingWhatAnImportReadsFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* Importacao;
        const char* Comando;
        const char* Nome;
    };
    const Caso casos[] = {
        {"Fornecedores", "ALTER TABLE TPagFornecedor DROP FoneContato", "FONECONTATO"},
        {"Produtos", "ALTER TABLE TEstProduto DROP EstDisponivel", "ESTDISPONIVEL"},
        {"Clientes", "ALTER TABLE TRecClienteGeral DROP EnderecoCob", "ENDERECOCOB"},
        {"Contas a Receber", "ALTER TABLE TRecParcela DROP Data_Programada", "DATA_PROGRAMADA"},
        {"Comissionado", "ALTER TABLE TVenVendedor DROP PercPrazoServico", "PERCPRAZOSERVICO"},
        {"Objeto OS", "ALTER TABLE TOrdObjeto DROP Vei_Chassi", "VEI_CHASSI"},
        {"Ordem de Serviço", "DROP TABLE TVenObservacaoPedido", "TVENOBSERVACAOPEDIDO"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Comando);
        NovaOrigem("sem" + std::to_string(++n) + ".zaz", {caso.Comando});
        Inicia();
        try {
            Implementacao(caso.Importacao).Abre();
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            EXPECT_NE(SysUtils::UpperCase(e.what()).find(caso.Nome), std::string::npos) << e.what();
        }
    }
}

// The orders' net values and what stays open of the receivables and
// payables in the target are what the fixture's rows give, each amount
// rounded once to four decimals: the sales of operations 1, 2 and 30 that
// were effected, not of the consumer clients, and the service orders
// (operation 27), of company 1; the open instalments not renegotiated of
// the clients imported; every instalment not renegotiated of the
// documents that still owe one, of the suppliers imported.
TEST_F(DriverZazCentauroTest, TheOrdersNetValuesAndTheOpenAmountsAreWhatTheFixtureRowsGiveToTheCent) {
    Inicia();
    const char* const importacoes[] = {"Fornecedores", "Produtos", "Clientes", "Contas a Receber", "Contas a Pagar",
                                       "Comissionado", "Objeto OS", "Ordem de Serviço", "Pedido de Venda"};
    for (const char* importacao : importacoes) {
        Importa(importacao);
    }
    // An order of a product the source's products lack is refused.
    const std::string pedidos = NaOrigem(
        "SELECT CAST(CAST(SUM(CAST(ValorLiquido AS NUMERIC(18,4))) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TVenPedido "
        "Ped WHERE Empresa = 1 AND (TipoOperacao = 27 OR (TipoOperacao IN (1, 2, 30) AND Cliente NOT IN (88888, "
        "99999) AND DataEfe IS NOT NULL)) AND NOT EXISTS (SELECT 1 FROM TVenProduto Ven WHERE Ven.Empresa = "
        "Ped.Empresa AND Ven.Pedido = Ped.Codigo AND Ven.Produto NOT IN (SELECT Codigo FROM TEstProdutoGeral))");
    EXPECT_EQ(pedidos, "163.46");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(TotalLiquido) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TVdaPedido"), pedidos);

    const std::string clientes = Ids("SELECT IdPessoa FROM TGerPessoa");
    const std::string receber = NaOrigem(
        "SELECT CAST(CAST(SUM(CAST(Valor AS NUMERIC(18,4)) - CAST(Valor - ValorPendente AS NUMERIC(18,4))) AS "
        "NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela WHERE Empresa = 1 AND ValorPendente > 0 AND "
        "COALESCE(IdRenegociacao, 0) = 0 AND Cliente IN (" +
        clientes + ")");
    EXPECT_EQ(receber, "165.62");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"), receber);

    const std::string fornecedores = Ids("SELECT IdFornecedor FROM TPagFornecedor");
    const std::string pagar = NaOrigem(
        "SELECT CAST(CAST(SUM(CAST(P.Valor AS NUMERIC(18,4)) - CAST(P.Valor - P.ValorPendente AS NUMERIC(18,4))) AS "
        "NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela P WHERE P.Empresa = 1 AND P.IdRenegociacao IS NULL AND "
        "P.Fornecedor IN (" +
        fornecedores +
        ") AND EXISTS (SELECT 1 FROM TPagParcela A WHERE A.Empresa = P.Empresa AND A.Fornecedor = P.Fornecedor AND "
        "A.Tipo = P.Tipo AND A.Documento = P.Documento AND A.ValorPendente > 0)");
    EXPECT_EQ(pagar, "93.33");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"), pagar);
}

TEST_F(DriverZazCentauroTest, TheStockTriggersAreOffDuringTheSalesOrdersAndTheirPeriodIsOpen) {
    Inicia();
    const std::string todos = ",TESTPRODUTOMOVIMENTO_ALL_AF,TESTPRODUTOMOVIMENTO_ALL_AF_01,"
                              "TESTPRODUTOMOVIMENTO_ALL_AF_02,TESTPRODUTOMOVIMENTO_ALL_BE,"
                              "TESTPRODUTOMOVIMENTO_DEL_BE,";
    // The orders' items find their products.
    Importa("Produtos");
    ASSERT_EQ(GatilhosInativos(), ",");
    Zaz().PreparaPedidosZaz(DriverAtual->Conexao, &Destino.Connection());
    EXPECT_EQ(GatilhosInativos(), todos);

    TResultadoImportacao resultado = Executa("Pedido de Venda");
    EXPECT_EQ(resultado.Gravadas, 2);
    EXPECT_EQ(GatilhosInativos(), ",");
    EXPECT_EQ(Alvo("SELECT COUNT(*) || ':' || MIN(IdRegistradora) || ':' || CAST(MIN(AberturaData) AS VARCHAR(10)) "
                   "FROM TRegPeriodo"),
              "1:1:1985-08-22");
}

// Of the five stock triggers, those the target has and keeps on are
// switched off for the sales orders, and the target's triggers are as they
// were however the import ends: run to its end, with a refused row, with
// its last commit refused, on a target that keeps one of them off, on a
// target that lacks one of them.
TEST_F(DriverZazCentauroTest, TheTargetsTriggersAreAsTheyWereHoweverTheSalesOrdersEnd) {
    struct Caso {
        const char* Nome;
        std::vector<std::string> Prepara;  // on the target, before
        const char* InativosDurante;       // the five's state right after the pre-step
        bool Falha;                        // the import ends in an exception
        int Recusadas = -1;                // the orders refused (-1: any)
    };
    // In this order: the orders are written once, so the commit is refused
    // while none is in the target yet.
    const Caso casos[] = {
        // The database refuses to commit a transaction that wrote an order.
        {"the last commit refused",
         {"CREATE EXCEPTION E_PEDIDO_RECUSADO 'pedido recusado'",
          "CREATE TRIGGER TVDAPEDIDO_MARCA FOR TVdaPedido AFTER INSERT AS DECLARE x INTEGER; BEGIN "
          "x = RDB$SET_CONTEXT('USER_TRANSACTION', 'PEDIDO', '1'); END",
          "CREATE TRIGGER RECUSA_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN IF (RDB$GET_CONTEXT("
          "'USER_TRANSACTION', 'PEDIDO') = '1') THEN EXCEPTION E_PEDIDO_RECUSADO; END"},
         nullptr, true},
        {"an order refused",
         {"DROP TRIGGER RECUSA_COMMIT", "DROP TRIGGER TVDAPEDIDO_MARCA",
          // The first order of the transaction only.
          "CREATE TRIGGER TVDAPEDIDO_RECUSA FOR TVdaPedido BEFORE INSERT AS DECLARE x INTEGER; BEGIN IF ("
          "RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSADO') IS NULL) THEN BEGIN x = RDB$SET_CONTEXT("
          "'USER_TRANSACTION', 'RECUSADO', '1'); EXCEPTION E_PEDIDO_RECUSADO; END END"},
         nullptr, false, 1},
        {"run to its end", {"DROP TRIGGER TVDAPEDIDO_RECUSA"}, nullptr, false},
        {"one of the five kept off", {"ALTER TRIGGER TESTPRODUTOMOVIMENTO_ALL_BE INACTIVE"}, nullptr, false},
        {"one of the five missing",
         {"ALTER TRIGGER TESTPRODUTOMOVIMENTO_ALL_BE ACTIVE", "DROP TRIGGER TESTPRODUTOMOVIMENTO_ALL_AF_01"},
         ",TESTPRODUTOMOVIMENTO_ALL_AF,TESTPRODUTOMOVIMENTO_ALL_AF_02,TESTPRODUTOMOVIMENTO_ALL_BE,"
         "TESTPRODUTOMOVIMENTO_DEL_BE,",
         false},
    };
    Inicia();
    // The orders' items find their products.
    Importa("Produtos");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        for (const std::string& comando : caso.Prepara) {
            Destino.Connection().ExecuteDirect(comando);
        }
        const std::string antes = Catalogo();
        if (caso.InativosDurante != nullptr) {
            Zaz().PreparaPedidosZaz(DriverAtual->Conexao, &Destino.Connection());
            EXPECT_EQ(GatilhosInativos(), caso.InativosDurante);
            Zaz().EncerraPedidosZaz(DriverAtual->Conexao, &Destino.Connection());
            EXPECT_EQ(Catalogo(), antes);
        }
        if (caso.Falha) {
            EXPECT_ANY_THROW(Executa("Pedido de Venda"));
        } else {
            TResultadoImportacao resultado = Executa("Pedido de Venda");
            if (caso.Recusadas >= 0) {
                EXPECT_EQ(int(resultado.Recusadas.size()), caso.Recusadas);
            }
        }
        EXPECT_EQ(Catalogo(), antes);
    }
}

// A run killed between the sales orders' pre- and post-step leaves the
// triggers off; the driver's next start switches them on again and says so.
TEST_F(DriverZazCentauroTest, TheNextStartSwitchesOnWhatAKilledRunLeftOff) {
    Inicia();
    const std::string antes = Catalogo();
    Zaz().PreparaPedidosZaz(DriverAtual->Conexao, &Destino.Connection());
    ASSERT_NE(Catalogo(), antes);
    // The process dies: no post-step, no closing step, its connection gone.
    Fecha();
    Registro.Limpa();
    Destino.Connection().Close();
    Destino.Connection().Open();
    Respostas.Avisos.clear();

    Inicia();
    EXPECT_EQ(Catalogo(), antes);
    ASSERT_EQ(Respostas.Avisos.size(), 1u);
    EXPECT_NE(Respostas.Avisos[0].find("TESTPRODUTOMOVIMENTO_ALL_AF_02"), std::string::npos) << Respostas.Avisos[0];
    // Nothing is left to say at the start after.
    Inicia();
    EXPECT_EQ(Respostas.Avisos.size(), 1u);
}

// On a server whose login may only read and write rows, the sales orders'
// pre-step names the right it lacks before anything changes, rather than
// failing on the first trigger in the server's words; with the right given,
// the triggers are switched off and on again.
TEST_F(DriverZazCentauroTest, AServerLoginThatMayNotAlterTheStockTableIsToldBeforeAnythingChanges) {
    const TestSupport::FirebirdServer servidor = TestSupport::FirebirdServer::FromEnvironment();
    if (!servidor.Available()) {
        GTEST_SKIP() << servidor.Missing << " is not set: no Firebird server to test on";
    }
    struct Caso {
        const char* Nome;
        std::string Direitos;  // given to the login beside those on the rows
        bool Pode;
    };
    const Caso casos[] = {
        {"rows only", "", false},
        {"ALTER ANY TABLE given", "GRANT ALTER ANY TABLE TO " + servidor.User, true},
    };
    Inicia();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TestSupport::ServerTargetDatabase alvo(servidor, caso.Direitos);
        std::unique_ptr<TSQLConnection> conexao = alvo.OpenConnection();
        const std::string antes = Catalogo(*conexao);
        if (caso.Pode) {
            Zaz().PreparaPedidosZaz(DriverAtual->Conexao, conexao.get());
            EXPECT_NE(Catalogo(*conexao), antes);
            Zaz().EncerraPedidosZaz(DriverAtual->Conexao, conexao.get());
        } else {
            try {
                Zaz().PreparaPedidosZaz(DriverAtual->Conexao, conexao.get());
                ADD_FAILURE() << "the pre-step ran";
            } catch (const DovException& e) {
                const std::string texto = e.what();
                for (const char* parte : {"não tem o direito de alterar a tabela TESTPRODUTOMOVIMENTO",
                                          "ALTER ANY TABLE", "Nada foi alterado"}) {
                    EXPECT_NE(texto.find(parte), std::string::npos) << texto;
                }
            }
        }
        EXPECT_EQ(Catalogo(*conexao), antes);
        RemoveNota(*conexao);
    }
}

// The brands of objects are written over, the models copied anew: an
// import run twice leaves the source's models and no other.
TEST_F(DriverZazCentauroTest, ObjectsImportedTwiceLeaveExactlyTheSourcesModels) {
    Destino.Connection().ExecuteDirect("INSERT INTO TOrdemMarca (IdMarca, Descricao) VALUES (1, 'VW')");
    Destino.Connection().ExecuteDirect("INSERT INTO TOrdemMarca (IdMarca, Descricao) VALUES (9, 'OUTRA')");
    Destino.Connection().ExecuteDirect("INSERT INTO TOrdemModelo (IdModelo, Descricao) VALUES (99, 'ANTIGO')");
    Inicia();
    Importa("Objeto OS");
    std::vector<TLinhaRecusada> segunda = Importa("Objeto OS");
    EXPECT_EQ(segunda.size(), 2u) << "the objects themselves are written once";
    EXPECT_EQ(Alvo("SELECT LIST(IdModelo || ':' || IdMarca || ':' || Descricao || ':' || IdUsuario) FROM "
                   "(SELECT * FROM TOrdemModelo ORDER BY IdModelo)"),
              "10:1:GOL:" + std::to_string(UsuarioAtual->IdUsuario) + ",11:2:BETONEIRA 400L:" +
                  std::to_string(UsuarioAtual->IdUsuario));
    EXPECT_EQ(Alvo("SELECT LIST(IdMarca || ':' || Descricao) FROM (SELECT * FROM TOrdemMarca ORDER BY IdMarca)"),
              "1:VOLKSWAGEN,2:MENEGOTTI,9:OUTRA");
}

// Service orders are of the past as sales orders are: their movements are
// of their order's day, reserve nothing and are written with the stock
// triggers off; the oil of the workshop's service group earns the seller's
// service commission (kind 2).
TEST_F(DriverZazCentauroTest, TheServiceOrdersMovementsAreWrittenAsTheSalesOrdersAre) {
    // How many of the five are off while each order is written.
    Destino.Connection().ExecuteDirect("CREATE TABLE GATILHOS_VISTOS (IdPedido INTEGER, Inativos INTEGER)");
    Destino.Connection().ExecuteDirect(
        "CREATE TRIGGER TVDAPEDIDO_VE FOR TVdaPedido AFTER INSERT AS BEGIN INSERT INTO GATILHOS_VISTOS SELECT "
        "NEW.IdPedido, COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1 AND RDB$TRIGGER_NAME STARTING WITH "
        "'TESTPRODUTOMOVIMENTO_'; END");
    Inicia();
    ASSERT_TRUE(Importa("Produtos").empty());
    ASSERT_TRUE(Importa("Comissionado").empty());
    IniciarIdOS = 700;
    // The order of object 2 is of a product the target lacks: refused.
    TResultadoImportacao resultado = Executa("Ordem de Serviço");
    EXPECT_EQ(resultado.Gravadas, 1);
    EXPECT_EQ(Alvo("SELECT LIST(IdPedido || ':' || Inativos) FROM (SELECT * FROM GATILHOS_VISTOS ORDER BY IdPedido)"),
              "700:5");
    EXPECT_EQ(GatilhosInativos(), ",");
    EXPECT_EQ(Alvo("SELECT LIST(O.IdObjeto || ' ' || COALESCE(M.IdProduto, 0) || ' ' || CAST(M.Data AS VARCHAR(24)) || ' ' || "
                   "COALESCE(CAST(M.EstReservado AS INTEGER), -1), ',') FROM (SELECT * FROM TEstProdutoMovimento "
                   "ORDER BY IdPedido, IdProduto) M JOIN TOrdemServico O ON O.Empresa = M.Empresa AND O.IdPedido = "
                   "M.IdPedido"),
              "1 1 2024-06-01 08:00:00.0000 0,1 3 2024-06-01 08:00:00.0000 0");
    EXPECT_EQ(Alvo("SELECT CAST(SUM(EstReservado) AS INTEGER) FROM TEstProdutoEstoque"), "0");
    EXPECT_EQ(Alvo("SELECT LIST(C.IdComissionado || ':' || C.Tipo || ':' || M.IdProduto) FROM TVdaProdutoComissionado C "
                   "JOIN TEstProdutoMovimento M ON M.Empresa = C.Empresa AND M.IdMovimento = C.Identificador"),
              "6:2:3");
}

// The orders' financial records are of the one period the orders keep on
// the register, however many runs there are, and of their orders' days.
TEST_F(DriverZazCentauroTest, EveryRunOfTheOrdersTakesTheOnePeriodAndEachRecordIsOfItsOrdersDay) {
    Inicia();
    ASSERT_TRUE(Importa("Produtos").empty());
    IniciarIdOS = 700;
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // The order of object 2 is of a product the target lacks: refused.
        EXPECT_EQ(Executa("Ordem de Serviço").Gravadas, 1);
        Executa("Pedido de Venda");
    }
    EXPECT_EQ(Alvo("SELECT COUNT(*) || ':' || MIN(IdRegistradora) || ':' || CAST(MIN(AberturaData) AS VARCHAR(10)) || "
                   "':' || MIN(Status) FROM TRegPeriodo"),
              "1:1:1985-08-22:1");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TRegRegistro"), "4");
    EXPECT_EQ(Alvo("SELECT LIST(DISTINCT IdPeriodo) FROM TRegRegistro"), Alvo("SELECT IdPeriodo FROM TRegPeriodo"));
    EXPECT_EQ(Alvo("SELECT LIST(IdPedido || ' ' || CAST(Data AS VARCHAR(10)) || ' ' || CAST(Hora AS VARCHAR(13)), "
                   "',') FROM (SELECT * FROM TRegRegistro ORDER BY IdPedido)"),
              // The refused order of the first run took number 701.
              "101 2024-05-02 10:30:00.0000,102 2024-05-03 08:05:00.0000,700 2024-06-01 08:00:00.0000,"
              "702 2024-06-01 08:00:00.0000");
}

// When the end of the import cannot switch the triggers on again, it says
// on screen which are off, on which table, and what to do; the next start
// switches them on once the target lets it.
TEST_F(DriverZazCentauroTest, TriggersTheEndOfTheImportCannotSwitchOnAreSaidOnScreen) {
    Inicia();
    Respostas.Avisos.clear();
    // The target refuses to switch a trigger on (switching off still goes).
    Destino.Connection().ExecuteDirect("CREATE EXCEPTION E_RELIGAR_RECUSADO 'religar recusado'");
    Destino.Connection().ExecuteDirect(
        "CREATE TRIGGER RECUSA_RELIGAR BEFORE ALTER TRIGGER AS BEGIN IF (RDB$GET_CONTEXT('DDL_TRIGGER', "
        "'SQL_TEXT') CONTAINING ' ACTIVE') THEN EXCEPTION E_RELIGAR_RECUSADO; END");
    try {
        Executa("Pedido de Venda");
    } catch (const std::exception&) {
        // The post-step's failure ends the import; the screen is the point.
    }
    ASSERT_EQ(Respostas.Avisos.size(), 1u);
    const std::string& aviso = Respostas.Avisos[0];
    for (const char* parte : {"TESTPRODUTOMOVIMENTO_ALL_AF, TESTPRODUTOMOVIMENTO_ALL_AF_01, "
                              "TESTPRODUTOMOVIMENTO_ALL_AF_02, TESTPRODUTOMOVIMENTO_ALL_BE, "
                              "TESTPRODUTOMOVIMENTO_DEL_BE",
                              "da tabela TESTPRODUTOMOVIMENTO", "continuam desligados", "mesma pasta",
                              "ALTER TRIGGER <nome> ACTIVE", "religar recusado"}) {
        EXPECT_NE(aviso.find(parte), std::string::npos) << parte << " in " << aviso;
    }
    EXPECT_NE(GatilhosInativos(), ",");

    Destino.Connection().ExecuteDirect("DROP TRIGGER RECUSA_RELIGAR");
    Inicia();
    EXPECT_EQ(GatilhosInativos(), ",");
}

// Service orders take consecutive numbers from the option, a failing one
// too; the option then holds the next free number.
TEST_F(DriverZazCentauroTest, ServiceOrdersAreNumberedFromTheOptionAndAFailingOneUsesUpItsNumber) {
    // The target refuses the service order of object 1, the first one.
    Destino.Connection().ExecuteDirect("CREATE EXCEPTION E_OS_RECUSADA 'ordem recusada'");
    Destino.Connection().ExecuteDirect(
        "CREATE TRIGGER TORDEMSERVICO_RECUSA FOR TOrdemServico BEFORE INSERT AS BEGIN IF (NEW.IdObjeto = 1) THEN "
        "EXCEPTION E_OS_RECUSADA; END");
    Inicia();
    // The items' products, 999 among them (in place of product 2, which no
    // service order has).
    Importa("Produtos");
    Destino.Connection().ExecuteDirect("UPDATE TEstProduto SET Matricula = '999' WHERE Matricula = '2'");
    IniciarIdOS = 500;
    std::vector<TLinhaRecusada> recusadas = Importa("Ordem de Serviço");
    ASSERT_EQ(recusadas.size(), 1u);
    EXPECT_EQ(recusadas[0].Mensagem.rfind("Ordem Serviço: 500 ", 0), 0u) << recusadas[0].Mensagem;
    EXPECT_EQ(Alvo("SELECT LIST(IdOrdem || ':' || IdObjeto) FROM TOrdemServico"), "501:2");
    EXPECT_EQ(IniciarIdOS, 502);
}

// With new ids (the option's default) the products follow the target's
// own product 100: the source's 1 to 3 become 101 to 103. The purchases,
// the service orders and the sales orders find each product by its source
// code; the service order of a product the target lacks is refused naming
// it, never written pointing at no product or at another one.
TEST_F(DriverZazCentauroTest, OrdersAndPurchasesFindTheirProductsByTheSourceCodeWhateverIdTheyTook) {
    Destino.Connection().ExecuteDirect(
        "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, DescComum) VALUES (100, 100, 'DA LOJA', "
        "'DA LOJA')");
    Inicia();
    ASSERT_TRUE(GerarNovoIdProduto);
    for (const char* importacao : {"Fornecedores", "Produtos", "Clientes", "Comissionado", "Objeto OS"}) {
        EXPECT_EQ(Importa(importacao).size(), 0u) << importacao;
    }
    EXPECT_EQ(Alvo("SELECT LIST(IdProduto || ':' || COALESCE(Matricula, '-') || ':' || DescComum, ',') FROM (SELECT "
                   "* FROM TEstProduto ORDER BY IdProduto)"),
              "100:-:DA LOJA,101:1:Caneta Azul,102:2:Caderno 96 folhas,103:3:Óleo de motor 1L");

    // Source products 1 and 3 entered through invoice 202.
    EXPECT_EQ(Importa("Notas Entrada").size(), 0u);
    EXPECT_EQ(Alvo("SELECT LIST(IdProduto, ',') FROM (SELECT M.IdProduto FROM TNfnProduto P JOIN "
                   "TEstProdutoMovimento M ON M.Empresa = P.Empresa AND M.IdMovimento = P.IdMovimento ORDER BY "
                   "M.IdProduto)"),
              "101,103");
    EXPECT_EQ(Alvo("SELECT LIST(P.IdProduto || ':' || N.Nota, ',') FROM (SELECT * FROM TEstProduto ORDER BY "
                   "IdProduto) P JOIN TNfnNota N ON N.IdNota = P.Ultentrada_Idnota"),
              "101:202,103:202");

    // Service order 6 of the source's oil (3) and pen (1); 7 of the
    // product 999 the target lacks.
    std::vector<TLinhaRecusada> recusadas = Importa("Ordem de Serviço");
    ASSERT_EQ(recusadas.size(), 1u);
    EXPECT_NE(recusadas[0].Mensagem.find(" Mensagem: Produto de código 999 não encontrado no destino"),
              std::string::npos)
        << recusadas[0].Mensagem;
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TOrdemServico"), "1");
    EXPECT_EQ(Alvo("SELECT LIST(IdProduto || ':' || Descricao, ',') FROM (SELECT M.IdProduto, M.Descricao FROM "
                   "TEstProdutoMovimento M JOIN TOrdemServico O ON O.Empresa = M.Empresa AND O.IdPedido = M.IdPedido "
                   "ORDER BY M.IdProduto)"),
              "101:CANETA BRINDE,103:Óleo de motor 1L");

    // Sale 101 of the pen (1) and the notebook (2); sale 102 without items.
    EXPECT_EQ(Importa("Pedido de Venda").size(), 0u);
    EXPECT_EQ(Alvo("SELECT LIST(IdPedido || ':' || COALESCE(IdProduto, 0), ',') FROM (SELECT M.IdPedido, "
                   "M.IdProduto FROM TEstProdutoMovimento M JOIN TVdaPedido P ON P.Empresa = M.Empresa AND "
                   "P.IdPedido = M.IdPedido WHERE P.TipoVenda = 1 ORDER BY M.IdPedido, M.IdProduto)"),
              "101:101,101:102,102:0");
}

// A source whose product codes are texts: product 3 is "A3". The code is
// read as a number only where it becomes the id: with new ids the product
// and its stock are written, keeping the code; with the ids kept it is
// refused naming the code, and so is its stock.
TEST_F(DriverZazCentauroTest, ATextCodeIsRefusedOnlyWhereItWouldBeTheProductsId) {
    NovaOrigem("TEXTO.zaz", {"ALTER TABLE TEstProdutoGeral DROP CONSTRAINT TESTPRODUTOGERAL_PK",
                             "ALTER TABLE TEstProduto DROP CONSTRAINT TESTPRODUTO_PK",
                             "ALTER TABLE TEstProdutoGeral ALTER COLUMN Codigo TYPE VARCHAR(11)",
                             "ALTER TABLE TEstProduto ALTER COLUMN Produto TYPE VARCHAR(11)",
                             "UPDATE TEstProdutoGeral SET Codigo = 'A3' WHERE Codigo = '3'",
                             "UPDATE TEstProduto SET Produto = 'A3', EstDisponivel = 7 WHERE Produto = '3'"});
    struct Caso {
        bool NovoId;
        const char* Produtos;  // id:code:description, by id
        const char* Refusal;   // "": none
        const char* Estoques;  // the opening stocks, by product
    };
    const Caso casos[] = {
        {true, "1:1:Caneta Azul,2:2:Caderno 96 folhas,3:A3:Óleo de motor 1L", "", "10,3,7"},
        {false, "1:1:Caneta Azul,2:2:Caderno 96 folhas",
         "Produto: A3 Mensagem: O código do produto \"A3\" não é um número inteiro", "10,3"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.NovoId);
        UProdutoVorn::LimpaProdutos(Destino.Connection());
        Inicia();
        GerarNovoIdProduto = caso.NovoId;
        std::vector<TLinhaRecusada> recusadas = Importa("Produtos");
        ASSERT_EQ(recusadas.size(), std::string(caso.Refusal).empty() ? 0u : 1u);
        if (!recusadas.empty()) {
            EXPECT_EQ(recusadas[0].Mensagem.rfind(caso.Refusal, 0), 0u) << recusadas[0].Mensagem;
        }
        EXPECT_EQ(Alvo("SELECT LIST(IdProduto || ':' || Matricula || ':' || DescComum, ',') FROM (SELECT * FROM "
                       "TEstProduto ORDER BY IdProduto)"),
                  caso.Produtos);
        EXPECT_EQ(Alvo("SELECT LIST(CAST(Qtde AS INTEGER), ',') FROM (SELECT * FROM TEstProdutoMovimento ORDER BY "
                       "IdProduto)"),
                  caso.Estoques);
    }
}

// A receivable of a sale carries the text of the sale's items of the
// source company.
TEST_F(DriverZazCentauroTest, AReceivableOfASaleCarriesTheTextOfItsItems) {
    Inicia();
    Importa("Clientes");
    TMemDataSet& linhas = Implementacao("Contas a Receber").Abre();
    struct Caso {
        const char* Documento;
        const char* Detalhe;
    };
    const Caso casos[] = {
        {"V101", "Produtos do Pedido #101:\r\n  -   Caneta Azul   Qtde: 2 \r\n  - Caderno 96 folhas Qtde: 1 \r\n"},
        {"D200", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Documento);
        linhas.First();
        while (!linhas.Eof() && linhas.FieldByName("DOCUMENTO").AsString() != caso.Documento) {
            linhas.Next();
        }
        ASSERT_FALSE(linhas.Eof());
        std::unique_ptr<UContaReceberVorn::TContaReceber> conta =
            UContaReceberVorn::TContaReceber::Cria(TContaReceberZazCentauro::ClassInfo(), DriverAtual->Conexao);
        conta->LoadFromDataSet(linhas);
        EXPECT_EQ(conta->Detalhe, caso.Detalhe);
    }
}

TEST(LeitoresZazCentauro, ASubGroupIsTheGroupsNumberFollowedByItsOwn) {
    struct Caso {
        int Grupo, SubGrupo, Esperado;
    };
    const Caso casos[] = {{1, 10, 110}, {11, 0, 110}, {2, 5, 25}, {0, 0, 0}, {3, 12, 312}};
    for (const Caso& caso : casos) {
        EXPECT_EQ(TProdutoZazCentauro::IdSubGrupoDe(caso.Grupo, caso.SubGrupo), caso.Esperado)
            << caso.Grupo << "/" << caso.SubGrupo;
    }
    // A number that does not fit an integer refuses the product.
    EXPECT_THROW(TProdutoZazCentauro::IdSubGrupoDe(99999, 99999), EConvertError);
}

TEST(LeitoresZazCentauro, ThePackagingFactorAbove999IsOne) {
    const std::pair<int, double> casos[] = {{1, 1}, {12, 12}, {999, 999}, {1000, 1}, {1200, 1}};
    for (const auto& [fator, esperado] : casos) {
        EXPECT_EQ(TProdutoZazCentauro::UnidadeDe("CX", fator).Fator, esperado) << fator;
    }
}

TEST(LeitoresZazCentauro, SituationsTypesAndDescriptions) {
    const std::pair<int, const char*> situacoes[] = {{1, "ABERTA"},    {2, "ABERTA"}, {3, "EXECUTANDO"},
                                                     {4, "CONCLUIDA"}, {5, "ENCERRADA"}, {6, ""}, {0, ""}};
    for (const auto& [id, texto] : situacoes) {
        EXPECT_EQ(TOrdemServicoZazCentauro::SituacaoDe(id), texto) << id;
    }
    const std::pair<int, int> tipos[] = {{12, 3}, {1, 1}, {0, 1}, {3, 1}};
    for (const auto& [origem, destino] : tipos) {
        EXPECT_EQ(TContaPagarZazCentauro::TipoDe(origem), destino) << origem;
    }
    const std::pair<const char*, int> vendedores[] = {{"ME", 3}, {"VE", 1}, {"me", 1}, {"", 1}};
    for (const auto& [tipo, especialidade] : vendedores) {
        EXPECT_EQ(TComissionadosZazCentauro::TipoDe(tipo), especialidade) << tipo;
    }
    struct Descricao {
        const char* Editada;
        const char* Esperada;
    };
    const Descricao descricoes[] = {{"   ", "PRODUTO"}, {"", "PRODUTO"}, {" ESPECIAL ", " ESPECIAL "}};
    for (const Descricao& caso : descricoes) {
        EXPECT_EQ(UItensZazCentauro::Descricao(caso.Editada, "PRODUTO"), caso.Esperada) << '"' << caso.Editada << '"';
    }
}

// A sub-group of the source company whose group that company lacks is
// refused by the copy before the products, which goes on; its product goes
// in without a sub-group, the others keep theirs.
TEST_F(DriverZazCentauroTest, ASubGroupWhoseGroupTheCompanyLacksIsRefusedAndItsProductGoesInWithoutIt) {
    NovaOrigem("SEMGRUPO.zaz", {"INSERT INTO TEstSubGrupo (Empresa, Grupo, SubGrupo, Descricao) VALUES (1, 9, 1, "
                                "'SEM GRUPO')",
                                "UPDATE TEstProduto SET Grupo = 9, SubGrupo = 1 WHERE Empresa = 1 AND Produto = 3"});
    Inicia();
    TResultadoImportacao resultado;
    ASSERT_NO_THROW(resultado = Executa("Produtos"));
    EXPECT_TRUE(resultado.Recusadas.empty());
    EXPECT_EQ(resultado.Gravadas, 3);
    // The refused sub-group heads the import's list, named.
    ASSERT_EQ(resultado.Anotadas.size(), 1u);
    const std::string& recusa = resultado.Anotadas[0].Mensagem;
    EXPECT_EQ(recusa.rfind("TESTSUBGRUPO: linha ", 0), 0u) << recusa;
    EXPECT_NE(recusa.find(" recusada: IDSUBGRUPO 91: IDGRUPO 9 não existe em TESTGRUPO"), std::string::npos) << recusa;
    EXPECT_EQ(Alvo("SELECT LIST(IdSubGrupo) FROM (SELECT IdSubGrupo FROM TEstSubGrupo ORDER BY IdSubGrupo)"), "25,110");
    EXPECT_EQ(Alvo("SELECT LIST(DescComum || ':' || COALESCE(IdSubGrupo, -1)) FROM "
                   "(SELECT DescComum, IdSubGrupo FROM TEstProduto ORDER BY DescComum)"),
              "Caderno 96 folhas:110,Caneta Azul:110,Óleo de motor 1L:-1");
}

// A supplier the source numbers 0 gets a new number in the target; its
// payable and its purchase invoice follow it there instead of being
// refused as naming no supplier.
TEST_F(DriverZazCentauroTest, ThePayablesAndInvoicesOfASupplierNumberedZeroFollowItToItsNewNumber) {
    NovaOrigem("ZERO.zaz", {"UPDATE TPagFornecedor SET Codigo = 0 WHERE Codigo = 10",
                            "UPDATE TPagDocumento SET Fornecedor = 0 WHERE Fornecedor = 10",
                            "UPDATE TPagParcela SET Fornecedor = 0 WHERE Fornecedor = 10",
                            "UPDATE TestNfe SET Fornecedor = 0 WHERE Fornecedor = 10"});
    Inicia();
    ASSERT_TRUE(Importa("Fornecedores").empty());
    const std::string novo = Alvo("SELECT IdFornecedor FROM TPagFornecedor WHERE CPFCNPJ = '11222333000181'");
    ASSERT_FALSE(novo.empty());
    EXPECT_NE(novo, "0");
    ASSERT_TRUE(Importa("Produtos").empty());
    EXPECT_TRUE(Importa("Contas a Pagar").empty());
    EXPECT_EQ(Alvo("SELECT LIST(IdFornecedor || ':' || Documento) FROM "
                   "(SELECT IdFornecedor, Documento FROM TPagDocumento ORDER BY Documento)"),
              novo + ":NF 500,11:REC 9");
    EXPECT_TRUE(Importa("Notas Entrada").empty());
    EXPECT_EQ(Alvo("SELECT LIST(IdFornecedor || ':' || Nota) FROM TNfnNota"), novo + ":202");
}
