// The Sat Sistemas system migrated end to end without a window, from its
// tables staged as libmdb stages an Access file's (bracketed names with
// blanks, a column selected twice, DISTINCT over a LEFT JOIN, GROUP BY with
// min()). The driver passes the conformance suite; the open payables and
// receivables total what the rows still owe, to the cent; a real Access
// file is staged and never written.
#include "converter/sources/servers/UDriverSatSistemas.h"

#include "platform/SourceStaging.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/FixturaAccess.h"
#include "tests/converter/sources/servers/TesteDriverAccess.h"
#include "tests/support/AmostrasAccess.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using TT = TStagingType;
using FixturaAccess::Data;

namespace {

// Shared NULL for the fixture rows. It is kept apart from the empty string because both occur in
// the tables and each has to reach its own default: sub-group 11 has a NULL description and group
// 2 a blank one, yet both land as SEM DESCRICAO.
const Variant Nulo = Variant::Null();

// The product table's columns, in the table's order, with Jet's types.
const std::vector<TStagingColumn> ColunasProdutos = {
    {"Codigo", TT::Integer}, {"Descricao", TT::Text, 120}, {"Caracteristicas", TT::Memo},
    {"InformacoesAdicionaisNFE", TT::Memo}, {"Numero", TT::Text, 30}, {"Situacao", TT::Text, 1},
    {"Unidade", TT::Text, 6}, {"UnidadeCompra", TT::Text, 6}, {"Entradas", TT::Float},
    {"CodigoEANTrib", TT::Text, 20}, {"Referencia", TT::Text, 20}, {"MultiplasEmbalagens", TT::Boolean},
    {"Condicional", TT::Float}, {"Vendas", TT::Float}, {"Entradas_Mov", TT::Float}, {"Saidas_Mov", TT::Float},
    {"PrecoVenda", TT::Currency}, {"PrecoCompra", TT::Currency}, {"PrecoCusto", TT::Currency},
    {"PrecoCustoFinal", TT::Float}, {"DataUltimaVenda", TT::DateTime}, {"DataUltimaCompra", TT::DateTime},
    {"EntradasNFE", TT::Float}, {"SaidasNFCe", TT::Float}, {"PrecoAtacado", TT::Currency},
    {"EstqAtualNFE", TT::Float}, {"EstqAtualNFExATUAL", TT::Float}, {"EstqBloqueado", TT::Float},
    {"EstqAtual", TT::Float}, {"QtdUltimaVenda", TT::Float}, {"ValorUltimaVenda", TT::Currency},
    {"CodigoFornUltimaCompra", TT::Integer}, {"ValorUltimaCompra", TT::Currency}, {"Foto", TT::Blob},
    {"CodigoNCM", TT::Text, 12}, {"CodigoCST", TT::Text, 3}, {"CodigoICMSSN", TT::Text, 3},
    {"CodigoPIS", TT::Text, 2}, {"CodigoCOFINS", TT::Text, 2}, {"CodigoIPI", TT::Text, 2}, {"Grupo", TT::Integer},
    {"SubGrupo", TT::Integer}, {"Marca", TT::Integer}, {"Numero1", TT::Text, 30}, {"Numero2", TT::Text, 30},
    {"Numero3", TT::Text, 30}, {"Numero4", TT::Text, 30}, {"Numero5", TT::Text, 30}, {"Fornecedor", TT::Integer},
};

// A product row: the values given, NULL in every other column.
std::vector<Variant> produto(const std::map<std::string, Variant>& valores) {
    // The row is built by walking ColunasProdutos, so its values always stand in the table's
    // column order whatever order the caller wrote them in. A key that matches no column is
    // dropped without a sign, and the column it was meant for stays NULL.
    std::vector<Variant> linha;
    for (const TStagingColumn& c : ColunasProdutos) {
        auto achado = valores.find(c.Name);
        linha.push_back(achado == valores.end() ? Nulo : achado->second);
    }
    return linha;
}

// Takes cents and scales them to Currency's four decimals: dinheiro(2490) becomes 249000, that is
// 24.90. The expected product rows multiply PrecoVenda by 10000 and so show the same 249000.
Variant dinheiro(int64_t centavos) { return Variant(Currency::FromScaled(centavos * 100)); }

// Payables: supplier, value and what was paid, as the rows below give them.
struct TPagar {
    // Has to match a Codigo in the Fornecedor table for the payable to be saved. Suppliers 5 and 6
    // are there, 99 is not.
    int Fornecedor;
    double Valor;
    // Zero means nothing was paid and is written to the table as 0, unlike the receivables, where
    // it becomes NULL.
    double Pago;
};
// One row per case: wholly open, partly paid with a value of five decimals, fully paid, and a
// supplier the target lacks. The fully paid one is still imported, with nothing pending; the last
// is the refusal reported for entry 4. pagarAberto and the expected rows of Contas a Pagar both
// depend on these figures, so a change here has to be carried into them.
const TPagar Pagar[] = {{5, 1234.56, 0}, {6, 500.12346, 200}, {5, 80, 80}, {99, 10, 0}};

// Receivables: client, value, settled mark and what was paid.
struct TReceber {
    // Client 0 is left out by the import's query and is never counted as read, while 99 is read
    // and then refused.
    int Cliente;
    double Valor;
    // Only "B" counts as settled. A null pointer becomes NULL in the table, and such a receivable
    // is still owed.
    const char* Situacao;
    double Pago;
};
// The second row is settled with just 10 of its 75.50 paid: the mark wins over the amount, so the
// target shows 75.5000 written off and nothing pending. The third has no mark and more decimals
// than the target keeps, 33.33336 against 33.3334.
const TReceber Receber[] = {{1, 100, "A", 40}, {1, 75.5, "B", 10}, {2, 33.33336, nullptr, 0}, {0, 9, "A", 0},
                            {99, 15, "A", 0}};

// Builds the whole source in memory, one table after another, for both the conformance suite and
// the tests of this driver. Rows are positional: each value belongs to the column at the same
// place in the table's list, so a column added in the middle shifts every row after it. The codes
// tie the tables together, as product 100 points at group 1, sub-group 10, brand 3 and supplier 5.
FixturaAccess::TArquivo banco() {
    FixturaAccess::TArquivo arquivo;
    // Supplier 5 fills every column and shows the clean-up of document, phone and CEP. Supplier 6
    // has little beyond a name and a CPF; its 1998 date lands as 10/01/2000 and its missing CEP as
    // 78580000, city 4002.
    arquivo.Tabelas.push_back(
        {"Fornecedor",
         {{"Codigo", TT::Integer}, {"Data_Cadastro", TT::DateTime}, {"Descricao", TT::Text, 60},
          {"Razao_Social", TT::Text, 60}, {"Fone", TT::Text, 20}, {"CNPJ_CPF", TT::Text, 20},
          {"Endereco", TT::Text, 60}, {"Bairro", TT::Text, 30}, {"Inscricao_Estadual", TT::Text, 20},
          {"Numero", TT::Text, 10}, {"Cep", TT::Text, 10}, {"Cidade", TT::Text, 30}, {"Uf", TT::Text, 2},
          {"Fantasia", TT::Text, 60}, {"Observacao", TT::Memo}},
         {
             {5, Data(2019, 3, 1), "Distribuidora São Jorge", "S. Jorge Ltda", "(66) 3531-5000", "04.252.011/0001-10",
              "Av. Brasil", "Jardim", "13.123.456-7", "1500", "78.550-000", "Sinop", "MT", "SJ Atacado", "nada"},
             // Before 2000, no address: the reader defaults.
             {6, Data(1998, 5, 1), "  Maria Fornecedora ", Nulo, Nulo, "111.444.777-35", Nulo, Nulo, Nulo, Nulo, Nulo,
              Nulo, Nulo, Nulo, Nulo},
         }});
    // Group 9 has no product, which is why the import is expected to read two groups and not
    // three.
    arquivo.Tabelas.push_back({"GrupoProdutos",
                               {{"Codigo", TT::Integer}, {"Descricao", TT::Text, 40}},
                               {{1, "Mercearia"}, {2, "  "}, {9, "Sem produtos"}}});
    // Sub-groups carry no group of their own here; it is taken from the products. Sub-group 11 is
    // used by product 102 in group 2 and by product 103 in group 1, and the lowest group, 1, is
    // kept.
    arquivo.Tabelas.push_back(
        {"SubGrupo", {{"Codigo", TT::Integer}, {"Descricao", TT::Text, 40}}, {{10, "Cereais"}, {11, Nulo}}});
    // Brand 4 has no description and is expected as MARCA.
    arquivo.Tabelas.push_back(
        {"Marcas", {{"Codigo", TT::Integer}, {"Descricao", TT::Text, 40}}, {{3, "Tio João"}, {4, Nulo}}});
    // The stocks are 25.5, 0, 3 and 1. Four products are saved but only three movements and three
    // stock rows are expected, because product 101 has nothing in stock. Product 100 also covers
    // the trimmed barcode, the NCM without its dots, the description cut at 50 characters, and a
    // cost of 18.40006 rounded to 18.4001.
    arquivo.Tabelas.push_back(
        {"Produtos",
         ColunasProdutos,
         {
             produto({{"Codigo", 100},
                      {"Descricao", "Arroz agulhinha tipo 1, pacote de cinco quilos, embalagem reforçada"},
                      {"CodigoEANTrib", " 7891000100103 "}, {"Referencia", "A-100"}, {"PrecoVenda", dinheiro(2490)},
                      {"PrecoCustoFinal", 18.40006}, {"DataUltimaCompra", Data(2023, 5, 2)},
                      {"CodigoNCM", " 1006.30.21 "}, {"Numero", "Corredor 1"}, {"Numero1", "Prateleira 2"},
                      {"Unidade", "UN"}, {"Grupo", 1}, {"SubGrupo", 10}, {"Marca", 3}, {"Fornecedor", 5},
                      {"EstqAtual", 25.5}}),
             // No name, a barcode of twelve digits, no NCM.
             produto({{"Codigo", 101}, {"CodigoEANTrib", "789100020020"}, {"PrecoVenda", dinheiro(899)},
                      {"Unidade", " KG "}, {"Grupo", 1}, {"SubGrupo", 10}, {"Marca", 4}, {"Fornecedor", 6},
                      {"EstqAtual", 0.0}}),
             produto({{"Codigo", 102}, {"Descricao", "Fio de cobre"}, {"CodigoEANTrib", ""}, {"CodigoNCM", "00"},
                      {"Unidade", "MT"}, {"Grupo", 2}, {"SubGrupo", 11}, {"Marca", 3}, {"Fornecedor", 5},
                      {"EstqAtual", 3.0}}),
             // The sub-group 11 in group 1 too: it belongs to group 1.
             produto({{"Codigo", 103}, {"Descricao", "Feijão"}, {"CodigoEANTrib", "7891000300305"},
                      {"Unidade", "UN"}, {"Grupo", 1}, {"SubGrupo", 11}, {"Marca", 3}, {"Fornecedor", 5},
                      {"EstqAtual", 1.0}}),
         }});
    // Some column names hold blanks, as in "rg ou inscricao estadual", so the driver's SQL has to
    // bracket them. The clients cover a full record, one with only a trade name, and one with no
    // name or document. Registration dates of 1999-12-31 and NULL both land as 10/01/2000, whereas
    // 2021-06-01 is kept. Client 3 is marked as blocked and is imported all the same.
    arquivo.Tabelas.push_back(
        {"Clientes",
         {{"Codigo", TT::Integer},        {"descricao", TT::Text, 60},   {"fantasia", TT::Text, 60},
          {"Estado civil", TT::Text, 20}, {"Observacao", TT::Text, 60},  {"Data Nascimento", TT::DateTime},
          {"foto", TT::Blob},             {"assinatura", TT::Blob},      {"Tipo pessoa", TT::Text, 20},
          {"rg ou inscricao estadual", TT::Text, 20}, {"endereco", TT::Text, 60}, {"bairro", TT::Text, 30},
          {"numero", TT::Text, 10},       {"cep", TT::Text, 10},         {"complemento", TT::Text, 30},
          {"cidade", TT::Text, 30},       {"estado", TT::Text, 2},       {"fax", TT::Text, 20},
          {"celular", TT::Text, 20},      {"email", TT::Text, 60},       {"contato", TT::Text, 30},
          {"bloqueado", TT::Boolean},     {"DataCad", TT::DateTime},     {"cpf ou cgc", TT::Text, 20},
          {"fone", TT::Text, 20}},
         {
             {1, "José Pereira", "Zé", " casado ", "Bloco A", Data(1985, 2, 3), Nulo, Nulo, "Pessoa Física",
              "12.345.678-9", "Rua das Acácias", "Centro", "100", "78.550-000", " Casa 2 ", "Sinop", "MT", Nulo,
              "(66) 99999-0003", " jose@exemplo.com ", " Ana ", false, Data(2021, 6, 1), "529.982.247-25",
              "(66) 3531-0001"},
             // No name of its own: the trade name; a legal person.
             {2, "", "Mercado Bom Preço", Nulo, Nulo, Nulo, Nulo, Nulo, "Pessoa Jurídica", "00130000019", Nulo, Nulo,
              Nulo, Nulo, " ", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, false, Data(1999, 12, 31), "11.222.333/0001-81",
              Nulo},
             // No names at all; a CEP no city has.
             {3, Nulo, Nulo, Nulo, Nulo, Data(1990, 1, 1), Nulo, Nulo, "Pessoa Física", Nulo, Nulo, Nulo, Nulo,
              "01001-000", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, true, Nulo, Nulo, Nulo},
         }});
    // The columns are declared first with no rows; the loop below fills them from Pagar, so the
    // amounts exist in one place only and the open total can be worked out from the same figures.
    FixturaAccess::TTabela pagar{"ContasPagar",
                                 {{"Fornecedor", TT::Integer}, {"NumeroDocumento", TT::Text, 20},
                                  {"TipoDocumento", TT::Integer}, {"Obs", TT::Text, 60}, {"Emissao", TT::DateTime},
                                  {"Valor", TT::Float}, {"Vencimento", TT::DateTime}, {"ValorPag", TT::Float}},
                                 {}};
    // Runs parallel to Pagar, as does tipos: both need one entry for each of its rows, since the
    // loop is bounded by Pagar alone. The first number has a lower-case prefix and an accent, and
    // is expected as NF 1001/A.
    const char* documentos[] = {"nf 1001/ã", "DUP 77", "BOL 9", "X 1"};
    // Source types, turned into the target's by TipoDocumento: 2 gives 3, 1 gives 2, and 7, which
    // has no rule of its own, gives 1.
    const int tipos[] = {2, 1, 7, 1};
    // The issue day grows with the index, 1 to 4 February, and each due date is the same day in
    // March. The expected rows are sorted by issue date, so these dates must stay distinct for
    // their order to be fixed.
    for (size_t i = 0; i < std::size(Pagar); ++i) {
        pagar.Linhas.push_back({Pagar[i].Fornecedor, documentos[i], tipos[i], i == 0 ? Variant("compra à vista") : Nulo,
                                Data(2024, 2, int(i) + 1), Pagar[i].Valor, Data(2024, 3, int(i) + 1), Pagar[i].Pago});
    }
    arquivo.Tabelas.push_back(std::move(pagar));
    FixturaAccess::TTabela receber{"ContasReceber",
                                   {{"Cliente", TT::Integer}, {"NumeroDocumento", TT::Text, 20}, {"Obs", TT::Text, 60},
                                    {"Emissao", TT::DateTime}, {"Valor", TT::Float}, {"Vencimento", TT::DateTime},
                                    {"DataPag", TT::DateTime}, {"Situacao", TT::Text, 1}, {"ValorPag", TT::Float}},
                                   {}};
    // Documents are numbered T-1 to T-5 in the order of Receber, and the expected rows are sorted
    // by that number.
    for (size_t i = 0; i < std::size(Receber); ++i) {
        const TReceber& r = Receber[i];
        // The payment date and amount are filled only when something was paid, otherwise both are
        // NULL. T-1 and T-2 therefore show 2024-02-01 as their last receipt and T-3 shows none.
        receber.Linhas.push_back({r.Cliente, "T-" + std::to_string(i + 1), i == 0 ? Variant("à prazo") : Nulo,
                                  Data(2024, 1, int(i) + 1), r.Valor, Data(2024, 2, int(i) + 1),
                                  r.Pago > 0 ? Data(2024, 2, 1) : Nulo, r.Situacao ? Variant(r.Situacao) : Nulo,
                                  r.Pago > 0 ? Variant(r.Pago) : Nulo});
    }
    arquivo.Tabelas.push_back(std::move(receber));
    return arquivo;
}

// Rounds to the four decimals the target's money columns show: 500.12346 gives 500.1235 and
// 33.33336 gives 33.3334. Halves go away from zero, as std::round does.
double quatroCasas(double v) { return std::round(v * 10000) / 10000; }

// The open totals, from the rows alone: suppliers 5 and 6 and clients 1
// and 2 are in the target; a settled receivable owes nothing.
double pagarAberto() {
    // Value and payment are each rounded before the subtraction, as the target stores them
    // rounded. The rows give 1234.56, then 500.1235 - 200 = 300.1235, then 80 - 80 = 0, in all
    // 1534.6835; supplier 99 is passed over.
    double total = 0;
    for (const TPagar& p : Pagar) {
        if (p.Fornecedor == 5 || p.Fornecedor == 6) {
            total += quatroCasas(p.Valor) - quatroCasas(p.Pago);
        }
    }
    return total;
}
// Adds 100 - 40 = 60 for T-1 and 33.3334 for T-3, in all 93.3334. T-2 is skipped for its mark, and
// clients 0 and 99 because no document of theirs is saved.
double receberAberto() {
    double total = 0;
    for (const TReceber& r : Receber) {
        // The pointer is tested first because a std::string cannot be built from a null one, and
        // the third row has no mark.
        bool settled = r.Situacao && std::string(r.Situacao) == "B";
        if ((r.Cliente == 1 || r.Cliente == 2) && !settled) {
            total += quatroCasas(r.Valor) - quatroCasas(r.Pago);
        }
    }
    return total;
}

// Tells the conformance suite how to run this driver: PreparaOrigem writes the source file and
// names it in the dialog's answers, Importacoes states what each import must leave in the target,
// and the three TPeculiaridade methods declare where the driver departs from the suite's general
// rules, each with its reason. They find an import or a table by its exact name, so renaming one
// means changing it in every method that mentions it.
class TContextoSat : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "SatSistemas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSatSistemas>(); }
    // The file has to exist before the driver starts, and the answer must hold the very path it
    // was written to, as that is the file the driver will open.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        FixturaAccess::Cria(pasta + "/sat.mdb", banco());
        respostas.Arquivo = pasta + "/sat.mdb";
    }
    // Declares the imports that write rows again on a second run. The empty result at the end
    // means no departure, which holds for groups, sub-groups, brands and products.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "a supplier is written again over its own id"};
        }
        // Client 3 is the one concerned: it has neither CPF nor CNPJ.
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Contas a Pagar" || importacao == "Contas a Receber") {
            return {true, "payables and receivables are written again as new documents"};
        }
        return {};
    }
    // Products are the only import allowed to pass over a row without a message; any other import
    // has to report what it does not save.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // Decided by the table alone, whichever import is being cleaned up. Tables not named here are
    // expected to be emptied of what the import wrote.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows; their details are written over again"};
        }
        return {};
    }
    // Each entry gives the import's name, the rows read, the rows saved, the messages of the
    // refused ones, the row count of each table, and queries with the exact rows they return.
    // Payables read 4 and save 3, with one message; receivables also read 4, since client 0 never
    // leaves the query.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Entries follow the order in which the driver offers its imports, with suppliers, groups
        // and brands ahead of the products that refer to them. Prices are compared as integers,
        // times 10000, to keep decimals out of the text. A generated barcode shows as INTERNO: for
        // product 101 it is 110010, then 000101, then a last digit that the query takes from the
        // barcode itself and so does not check.
        return {
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Matricula, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Contato, COALESCE(ContatoFone, ''), "
               "Usuario, CAST(DataCadastro AS DATE), Endereco, Numero, Bairro, CEP, COALESCE(IdCidade, 0), "
               "COALESCE(Fone, ''), COALESCE(Email, ''), COALESCE(CAST(Obs AS VARCHAR(10)), '') FROM TPagFornecedor "
               "ORDER BY IdFornecedor",
               {{"5", "5", "J", "DISTRIBUIDORA SAO JORGE", "SJ ATACADO", "04252011000110", "131234567",
                 "NÃO INFORMADO", "", "IMPORTACAO", "01/03/2019", "AV. BRASIL", "1500", "Jardim", "78550000", "4001",
                 "6635315000", "", ""},
                {"6", "6", "F", "MARIA FORNECEDORA", "", "11144477735", "", "NÃO INFORMADO", "", "IMPORTACAO",
                 "10/01/2000", "NÃO INFORMADO", "S/N", "CENTRO", "78580000", "4002", "", "", ""}}}}},
            // A blank description is SEM DESCRICAO; a group no product uses
            // is left out.
            {"Grupos", 2, 2, {}, {{"TESTGRUPO", 2}},
             {{"SELECT IdGrupo, Descricao, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "Mercearia", "IMPORTACAO"}, {"2", "SEM DESCRICAO", "IMPORTACAO"}}}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTSUBGRUPO", 2}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"10", "1", "Cereais", "IMPORTACAO"}, {"11", "1", "SEM DESCRICAO", "IMPORTACAO"}}}}},
            {"Marcas", 2, 2, {}, {{"TESTMARCA", 2}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"3", "Tio João", "IMPORTACAO"}, {"4", "MARCA", "IMPORTACAO"}}}}},
            {"Produtos", 4, 4, {},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3}},
             {{"SELECT IdProduto, Matricula, Descricao, CodReferencia, CASE WHEN CodBarras = '110010' || "
               "LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' ELSE CodBarras END, "
               "CAST(PrecoVenda * 10000 AS INTEGER), CAST(Reposicao_Atual * 10000 AS INTEGER), "
               "CAST(Fabrica_Atual * 10000 AS INTEGER), CAST(Nota_Atual * 10000 AS INTEGER), CodNCM, UnidadeMedida, "
               "Embalagem, Fracionado, IdSubGrupo, IdMarca, IdFornecedor, CAST(DataCadastro AS DATE), "
               "CAST(Aplicacao AS VARCHAR(200)) FROM TEstProduto ORDER BY IdProduto",
               {{"100", "100", "ARROZ AGULHINHA TIPO 1, PACOTE DE CINCO QUILOS, EM", "A-100", "7891000100103",
                 "249000", "184001", "184001", "184001", "10063021", "UN", "UN", "N", "10", "3", "5", "02/05/2023",
                 "Corredor 1\r\nPrateleira 2\r\n\r\n\r\n\r\n\r\n"},
                {"101", "101", "PRODUTO SEM DESCRICAO", "", "INTERNO", "89900", "0", "0", "0", "61119090", "KG", "KG",
                 "S", "10", "4", "6", "", "\r\n\r\n\r\n\r\n\r\n\r\n"},
                {"102", "102", "FIO DE COBRE", "", "INTERNO", "0", "0", "0", "0", "00000000", "MT", "MT", "S", "11",
                 "3", "5", "", "\r\n\r\n\r\n\r\n\r\n\r\n"},
                {"103", "103", "FEIJAO", "", "7891000300305", "0", "0", "0", "0", "61119090", "UN", "UN", "N", "11",
                 "3", "5", "", "\r\n\r\n\r\n\r\n\r\n\r\n"}}},
              {"SELECT IdProduto, CAST(Qtde * 10 AS INTEGER) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"100", "255"}, {"102", "30"}, {"103", "10"}}}}},
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TGERPESSOAFISICA", 2}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Matricula, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, COALESCE(Contato, ''), "
               "COALESCE(ContatoFone, ''), CAST(DataCadastro AS DATE) FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "1", "F", "JOSE PEREIRA", "ZE", "52998224725", "123456789", "Ana", "6635310001", "01/06/2021"},
                {"2", "2", "J", "MERCADO BOM PRECO", "MERCADO BOM PRECO", "11222333000181", "", "", "", "10/01/2000"},
                {"3", "3", "F", "NOME NÃO INFORMADO", "NOME NÃO INFORMADO", "", "", "", "", "10/01/2000"}}},
              {"SELECT IdPessoa, CAST(Nascimento AS DATE), Sexo, EstadoCivil FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "10/01/2000", "M", "CASADO"}, {"3", "10/01/2000", "M", "OUTROS"}}},
              {"SELECT IdCliente, Endereco, Numero, Complemento, Bairro, CEP, COALESCE(IdCidade, 0), Fone, Celular, "
               "COALESCE(Email, '') FROM TRecClienteEndereco ORDER BY IdCliente",
               {{"1", "RUA DAS ACACIAS", "100", "Bloco A, Casa 2", "CENTRO", "78.550-000", "4001", "6635310001",
                 "66999990003", " jose@exemplo.com "},
                {"2", "NÃO INFORMADO", "S/N", "", "NÃO INFORMADO", "78.580-000", "4002", "", "", ""},
                {"3", "NÃO INFORMADO", "S/N", "", "NÃO INFORMADO", "01.001-000", "0", "", "", ""}}}}},
            {"Contas a Pagar", 4, 3, {"Lancamento: 4 Mensagem: Não foi possível gravar a Conta a Pagar!!!"},
             {{"TPAGDOCUMENTO", 3}, {"TPAGPARCELA", 3}},
             {{"SELECT D.IdFornecedor, D.Documento, D.IdTipo, COALESCE(D.Complemento, ''), CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), D.Origem, P.Parcela, CAST(P.Vencimento AS DATE), "
               "CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)) FROM TPagDocumento D JOIN TPagParcela P ON P.IdDocumento = "
               "D.IdDocumento ORDER BY D.Emissao",
               {{"5", "NF 1001/A", "3", "COMPRA A VISTA", "01/02/2024", "1234.5600", "IMP", "1", "01/03/2024",
                 "1234.5600", "0.0000", "1234.5600"},
                {"6", "DUP 77", "2", "", "02/02/2024", "500.1235", "IMP", "1", "02/03/2024", "500.1235", "0.0000",
                 "300.1235"},
                {"5", "BOL 9", "1", "", "03/02/2024", "80.0000", "IMP", "1", "03/03/2024", "80.0000", "0.0000",
                 "0.0000"}}}}},
            // Client 0 is left out by the query; client 99 is not in the
            // target.
            {"Contas a Receber", 4, 3, {"Cliente: 99 Mensagem: Cliente 99 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), D.Origem, P.Parcela, CAST(P.Vencimento AS DATE), "
               "COALESCE(CAST(P.UltimoRecebimento AS DATE), ''), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)) FROM TRecDocumento D JOIN TRecParcela P ON "
               "P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {{"1", "T-1", "à prazo", "01/01/2024", "100.0000", "IMP", "1", "01/02/2024", "2024-02-01", "40.0000",
                 "60.0000"},
                {"1", "T-2", "", "02/01/2024", "75.5000", "IMP", "1", "02/02/2024", "2024-02-01", "75.5000", "0.0000"},
                {"2", "T-3", "", "03/01/2024", "33.3334", "IMP", "1", "03/02/2024", "", "0.0000", "33.3334"}}}}},
        };
    }
};

// The suite receives this object's address, so it must outlive every test; at namespace scope it
// lasts until the program ends.
const TContextoSat Contexto;

}  // namespace

// Runs each test of the shared suite once against this context, with NomeDoContexto supplying the
// name shown for it.
INSTANTIATE_TEST_SUITE_P(SatSistemas, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Fixture for the tests that belong to this driver alone. The target starts with the default
// cities because the imports resolve a CEP to a city id, such as 4001 for 78.550-000.
class DriverSatTest : public FixturaAccess::TTesteDriver {
protected:
    DriverSatTest() : TTesteDriver("Sat Sistemas", ClasseDriver<TDriverSatSistemas>(), Conformidade::CidadesPadrao()) {}
};

}  // namespace

// Starts the driver on the fixture file, then looks at what it asked the dialog and at the list of
// imports it built. The order matters to whoever runs them from top to bottom, since documents
// need their supplier or client already saved.
TEST_F(DriverSatTest, TheFileIsAskedForAndItsEightImportsOfferedInOrder) {
    FixturaAccess::Cria(Dir.File("sat.mdb"), banco());
    Inicia(Dir.File("sat.mdb"));
    // Stops the test here if no file was asked for, because the next lines read the request
    // through the optional.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados\\Importar\\tmp");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Access|*.mdb");
    const std::vector<std::string> nomes = {"Fornecedores", "Grupos",   "Sub-Grupos",     "Marcas",
                                            "Produtos",     "Clientes", "Contas a Pagar", "Contas a Receber"};
    // A differing count ends the test before the loop, which would otherwise index past the
    // shorter list.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), nomes.size());
    for (size_t i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, nomes[i]);
    }
    EXPECT_EQ(DriverAtual->GetNome(), "SatSistemas");
}

// Compares the pending sums in the target with totals worked out from the fixture's rows, so a
// payment counted twice or a refused row saved by mistake would show.
TEST_F(DriverSatTest, TheOpenTotalsAreWhatTheRowsStillOweToTheCent) {
    FixturaAccess::Cria(Dir.File("sat.mdb"), banco());
    Inicia(Dir.File("sat.mdb"));
    // Suppliers and clients go first, as a document whose supplier or client is not in the target
    // is refused. Groups, brands and products are left out because no payable or receivable refers
    // to them.
    for (const char* nome : {"Fornecedores", "Clientes", "Contas a Pagar", "Contas a Receber"}) {
        Importa(nome);
    }
    // The helpers are first held against figures worked out by hand, so that an error in them
    // cannot pass for agreement with the target.
    EXPECT_NEAR(pagarAberto(), 1234.56 + 300.1235, 0.00001);
    EXPECT_NEAR(receberAberto(), 60 + 33.3334, 0.00001);
    // The tolerance is half of the last decimal stored, 0.0001: it absorbs floating-point noise
    // but not a difference of one unit in that decimal.
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TPagParcela"), pagarAberto(), 0.00005);
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TRecParcela"), receberAberto(), 0.00005);
}

// Covers the two static rules directly, with no file or target database needed.
TEST(ProdutoSat, TheNCMAndTheDocumentTypeFollowTheirRules) {
    // Dots and blanks are removed, and a code left empty becomes 61119090. Longer codes are cut to
    // eight digits, so 1006302199 gives 10063021. Shorter ones are not padded, as 2202 and 0 show;
    // 00 is the exception and becomes eight zeros.
    const std::pair<const char*, const char*> ncms[] = {
        {"1006.30.21", "10063021"}, {"", "61119090"},     {"   ", "61119090"}, {"00", "00000000"},
        {"0", "0"},                 {"1006302199", "10063021"}, {" 22.02 ", "2202"},
    };
    for (const auto& [codigo, ncm] : ncms) {
        EXPECT_EQ(TProdutoSatSistemas::CodigoNCM(codigo), ncm) << codigo;
    }
    // Only 1 and 2 have a type of their own; zero, negative and higher numbers all fall to 1.
    const std::pair<int, int> tipos[] = {{2, 3}, {1, 2}, {0, 1}, {3, 1}, {-1, 1}};
    for (const auto& [tipo, alvo] : tipos) {
        EXPECT_EQ(TContaPagarSatSistemas::TipoDocumento(tipo), alvo) << tipo;
    }
}

// A real Access file is staged and the driver's SQL runs on it, naming the
// table it lacks; the file is never written.
TEST_F(DriverSatTest, ARealFileIsStagedAndNeverWritten) {
    // An empty path means the sample is not available, and the test is then skipped instead of
    // failed.
    std::string amostra = AmostrasAccess::Amostra("nwind.mdb");
    if (amostra.empty()) {
        GTEST_SKIP() << "the shared Access samples are absent here";
    }
    std::string arquivo = Dir.File("sat.mdb");
    // The driver works on a copy in the temporary folder, which leaves the shared sample out of
    // its reach.
    AmostrasAccess::Copia(amostra, arquivo);
    // Taken after the copy and before the driver starts, so the comparison at the end covers both
    // the start and the attempt to open the import.
    const std::vector<char> antes = AmostrasAccess::Bytes(arquivo);
    Inicia(arquivo);
    // The sample has no Fornecedor table, so opening the first import has to fail, and the message
    // must carry that name.
    std::string falha = FixturaAccess::FalhaAoAbrir(Implementacao("Fornecedores"));
    EXPECT_NE(falha.find("Fornecedor"), std::string::npos) << falha;
    // Compares the whole content byte for byte, after the failure, so even a change that kept the
    // file's size would be noticed.
    EXPECT_EQ(AmostrasAccess::Bytes(arquivo), antes);
}
