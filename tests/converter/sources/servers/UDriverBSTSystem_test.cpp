// The BST System migrated end to end without a window, from its tables
// staged as libmdb stages an Access file's (the file's extension is
// ".SQL"). The driver passes the conformance suite; the open receivables
// total what the rows still owe, to the cent; a real Access file is staged
// and never written, and a wrong password gives one clear message.
#include "converter/sources/servers/UDriverBSTSystem.h"

#include "platform/SourceStaging.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/FixturaAccess.h"
#include "tests/converter/sources/servers/TesteDriverAccess.h"
#include "tests/support/AmostrasAccess.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TT = TStagingType;

namespace {

// Stands for an empty cell in the staged rows, as opposed to "" or blanks, which some rows use to
// try a different case.
const Variant Nulo = Variant::Null();

// The receivables: client code (with the offset), due date, value and what
// is still owed, as the rows below give them.
struct TReceber {
    // The target's code is this less 1000000000: 1000000042 becomes client 42 in the figures
    // expected below.
    int CodCli;
    const char* Vct;
    double Vlr;
    // What the row still owes. Zero keeps the row out of the import, and a figure above Vlr counts
    // as Vlr.
    double Restante;
    const char* Compra;
};
// Both banco and totalAberto read these rows, so the staged table and the expected total change
// together. The figures in Importacoes and the sum in the receivables test are written out by hand
// and must be changed with them. Of the six rows, one is settled, two are refused and three are
// written.
const TReceber Receber[] = {
    {1000000042, "2024/03/05", 100.00, 30.00, "2024/02/05"},
    // More owed than the value: nothing settled, and the instalment owes
    // its value (what it holds pending is its value less what was settled).
    {1000000042, "2024/04/05", 80.00, 95.50, "2024/02/05"},
    // Five decimals: money keeps four, rounded once.
    {1000000007, "2024/05/10", 50.12346, 50.12346, "2024/04/10"},
    // Settled: left out by the query.
    {1000000007, "2024/01/10", 20.00, 0, "2023/12/10"},
    // A due date shorter than its format: refused.
    {1000000007, "2024/5/1", 10.00, 10.00, "2024/04/10"},
    // A client that is not in the target: refused.
    {1000000099, "2024/06/01", 15.00, 15.00, "2024/05/01"},
};

// Builds the whole source in memory, anew on each call; FixturaAccess::Cria then makes the file
// from it. The rows are chosen for their edge cases, and the expected results in Importacoes
// depend on them cell by cell.
FixturaAccess::TArquivo banco() {
    FixturaAccess::TArquivo arquivo;
    // The first address, "Rua 7, 120", gives the number "7120" in the target, as its digits are
    // joined; the second has no digits and gives "S/N". The memo's line break must come through
    // into Obs.
    arquivo.Tabelas.push_back(
        {"fornecedores",
         {{"codforn", TT::Integer}, {"fornecedor", TT::Text, 50}, {"cnpj", TT::Text, 20}, {"ie", TT::Text, 20},
          {"natureza", TT::Memo}, {"contato", TT::Text, 30}, {"fone", TT::Text, 20}, {"endereco", TT::Text, 60},
          {"bairro", TT::Text, 30}, {"cep", TT::Text, 10}, {"email", TT::Text, 60}},
         {
             {11, "Distribuidora Ação", "04.252.011/0001-10", "13.123.456-7", "Atacado\r\nbebidas", "João",
              "(66) 3531-5000", "Rua 7, 120", "Jardim Itália", "78.550-000", "Vendas@Ação.com.br"},
             // No name; a CEP no city has: the city of 78580000.
             {12, "   ", "111.444.777-35", Nulo, Nulo, Nulo, Nulo, "Avenida Sem Número", Nulo, "01001-000", Nulo},
         }});
    // Prices are scaled by 10000, so 249000 is 24.90. The cost 18.40006 has a fifth decimal to
    // show the rounding to 18.4001. The second product has no stock, which is why three products
    // give two stock movements.
    arquivo.Tabelas.push_back(
        {"mercadorias",
         {{"codun", TT::Text, 20}, {"codcj", TT::Text, 20}, {"nomeun", TT::Text, 60}, {"qtdporcj", TT::Float},
          {"vendaun", TT::Currency}, {"custoun", TT::Float}, {"estoqueun", TT::Float}, {"codforn", TT::Integer},
          {"ncm", TT::Text, 10}, {"codigo", TT::Text, 20}},
         {
             {"7891000100103", "17891000100100", "  Arroz Tipo 1 5kg  ", 6.0,
              Variant(Currency::FromScaled(249000)), 18.40006, 25.5, 11, "1006.30.21", "A-10"},
             {"7891000200209", Nulo, "Feijão Carioca", 1.0, Variant(Currency::FromScaled(89900)), 6.1, 0.0, 11,
              "07133319", "A-20"},
             // No row in mercadorias2: no group text, no sub-group.
             {"7891000300305", Nulo, "Sem grupo", 1.0, Variant(Currency::FromScaled(10000)), 0.5, 1.0, 11, Nulo,
              "A-30"},
         }});
    // Two of the three products have a row here. The import must still write the third, with an
    // empty package and no sub-group, so a join that dropped unmatched products would show up in
    // the counts.
    arquivo.Tabelas.push_back({"mercadorias2",
                               {{"codun", TT::Text, 20}, {"tipocj", TT::Text, 5}, {"tipoun", TT::Text, 5},
                                {"grupo", TT::Text, 30}, {"ultimadata", TT::DateTime}},
                               {
                                   {"7891000100103", "FD", "UN", "MERCEARIA", FixturaAccess::Data(2024, 1, 2)},
                                   {"7891000200209", "CX", "kg", "Grãos", Nulo},
                               }});
    // Codes carry the same offset as in the receivables. The first client is complete, the second
    // is mostly empty to bring out the fallbacks, and the third is refused for its date, so three
    // rows read give two written.
    arquivo.Tabelas.push_back(
        {"clientes",
         {{"codcli", TT::Integer},  {"cliente", TT::Text, 50},   {"cpfcgc", TT::Text, 20},
          {"datanasc", TT::Text, 10}, {"obs", TT::Memo},          {"comprador", TT::Text, 30},
          {"endereco", TT::Text, 60}, {"bairro", TT::Text, 30},   {"cidade", TT::Text, 30},
          {"estado", TT::Text, 2},    {"fone", TT::Text, 20},     {"datacad", TT::Text, 10},
          {"codIbge", TT::Text, 10},  {"numero", TT::Text, 10},   {"email", TT::Text, 60},
          {"codInterno", TT::Text, 10}, {"cep", TT::Text, 10},    {"razaosocial", TT::Text, 60},
          {"fornecedor", TT::Text, 1}, {"rg", TT::Text, 20}},
         {
             {1000000042, "Zé da Esquina", "529.982.247-25", "1980/05/10", "Cliente antigo", Nulo, "Rua A", "Centro",
              "Sinop", "MT", "(66) 3531-0001", "2020/01/15", "5107909", "12", "ze@exemplo.com", Nulo, "78550-000",
              "José Pereira da Silva", "N", "12.345.678-9"},
             // No company name: named by the client's; no IBGE code: 5104104;
             // dates shorter than their format: now.
             {1000000007, "Mercadinho São Jorge", "11.222.333/0001-81", "", Nulo, Nulo, "Av. B", "Bela Vista",
              Nulo, Nulo, Nulo, "2020/1/1", Nulo, Nulo, Nulo, Nulo, Nulo, "  ", "N", Nulo},
             // A registration date that is no date: refused.
             {1000000008, "Data Ruim", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, "2020/13/45", Nulo, Nulo,
              Nulo, Nulo, Nulo, "Data Ruim", "N", Nulo},
         }});
    // Client 42 alone has a row, so client 7 must be imported without these details. The blanks
    // around the parents' names are there to be trimmed, and the business phone is the one
    // expected as ContatoFone.
    arquivo.Tabelas.push_back({"clientes2",
                               {{"codcli", TT::Integer}, {"ci", TT::Text, 20}, {"ci_orgao", TT::Text, 10},
                                {"ci_emissao", TT::Text, 10}, {"estcivil", TT::Text, 20}, {"conjuge", TT::Text, 50},
                                {"pai", TT::Text, 50}, {"mae", TT::Text, 50}, {"cep", TT::Text, 10},
                                {"fone_com", TT::Text, 20}},
                               {
                                   {1000000042, "123", "SSP/MT", Nulo, "CASADO", "Maria", " Antônio ", " Ana ",
                                    "78550-000", "(66) 3531-0099"},
                               }});
    // Starts without rows; the loop below fills it from Receber. The due and purchase dates are
    // text columns, which lets a badly formed date reach the import.
    FixturaAccess::TTabela receber{"contas_receber",
                                   {{"codcli", TT::Integer}, {"vct", TT::Text, 10}, {"tipo", TT::Text, 5},
                                    {"vlr", TT::Float}, {"juro", TT::Float}, {"desct", TT::Float},
                                    {"ultpag", TT::Text, 10}, {"restante", TT::Float}, {"datacompra", TT::Text, 10},
                                    {"comprador", TT::Text, 30}, {"codvenda", TT::Integer}},
                                   {}};
    // Numbers the sales from 1 to 6 in the order of Receber, so each row has its own codvenda.
    int venda = 1;
    for (const TReceber& r : Receber) {
        // The cells follow the column order declared above: interest and discount are zero, and
        // the last payment and the buyer are null.
        receber.Linhas.push_back({r.CodCli, r.Vct, "CR", r.Vlr, 0.0, 0.0, Nulo, r.Restante, r.Compra, Nulo, venda++});
    }
    arquivo.Tabelas.push_back(std::move(receber));
    return arquivo;
}

// The open total of the rows the import writes, worked out from the rows
// alone: owed, due date of the full format, client in the target (42 and 7).
double totalAberto() {
    // Worked out apart from the driver, so the target's sum is compared with a figure that none of
    // the import's code produced.
    double total = 0;
    for (const TReceber& r : Receber) {
        bool clienteNoDestino = r.CodCli == 1000000042 || r.CodCli == 1000000007;
        // The length check stands for the refusal of a short date: "2024/5/1" has 8 characters,
        // not 10. It does not check that the text is a real date, so a new row with an impossible
        // date of 10 characters would be counted here.
        if (r.Restante > 0 && std::string(r.Vct).size() == 10 && clienteNoDestino) {
            // The pending value cannot exceed the instalment's, so 95.50 owed on 80.00 counts as
            // 80.00. Each row is rounded to four decimals before it is added, as the target stores
            // it: 50.12346 becomes 50.1235. The three rows give 160.1235.
            total += std::round(std::min(r.Restante, r.Vlr) * 10000) / 10000;
        }
    }
    return total;
}

// Adds the city with IBGE code 5104104 to the suite's own cities. Client 7 has no code in the
// source and is expected in this city, 4077, with its CEP; without the row that expectation could
// not hold.
std::string semente() {
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral() +
           "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
           "VALUES (4077, 'JUINA', 'M', '78320000', 5104104, '66', 0, 'MT', 1058);\n";
}

// Tells the conformance suite how to make this source, what each import must leave in the target
// and which departures from the usual outcome are accepted, each with its reason.
class TContextoBST : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "BSTSystem"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverBSTSystem>(); }
    std::string SementeDestino() const override { return semente(); }
    // Makes the file in the folder it is given and answers the driver's question for a file with
    // that same path, so the two must stay equal.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        FixturaAccess::Cria(pasta + "/LOJA.SQL", banco());
        respostas.Arquivo = pasta + "/LOJA.SQL";
    }
    // Produtos and Clientes get the default answer: products are found again by barcode and
    // clients by their code, so a second import of these rows is not excused for writing anew.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "a supplier is written again over its own id"};
        }
        if (importacao == "Grupos" || importacao == "Sub-Grupos" || importacao == "Contas a Receber") {
            return {true, "groups, sub-groups and receivables take new ids, so they are written again"};
        }
        return {};
    }
    // Goes with the answer above: on a second run the three products are already there by barcode
    // and are passed over without being listed as refused.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // The table alone decides; the import's name is ignored. The names are compared exactly, so
    // they must be in upper case, as in the table counts of Importacoes.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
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
    // Each entry gives the import's name, the rows read, the rows written, the texts of the
    // refusals, the rows each table gains, and queries with the exact rows they must return. The
    // order matters: sub-groups belong to groups, products point to sub-groups, and receivables
    // need their clients in the target.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // For the receivables, the query leaves out the settled row, so 5 of 6 are read; the short
        // date and client 99 are refused, so 3 are written. The first of these has 100 less 30
        // owed, hence 70 settled. Prices and quantities are multiplied and cast to integers in the
        // queries so that they compare as exact text: a stock of 25.5 reads as 255. Ids the target
        // generates are left out of the results, and rows are joined by description or barcode
        // instead.
        return {
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Usuario, Contato, ContatoFone, Status, "
               "Endereco, Numero, Bairro, CEP, COALESCE(Email, ''), COALESCE(IdCidade, 0), "
               "CAST(Obs AS VARCHAR(100)) FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"11", "J", "DISTRIBUIDORA ACAO", "DISTRIBUIDORA ACAO", "04252011000110", "13.123.456-7",
                 "IMPORTACAO", "JOAO", "6635315000", "A", "RUA 7, 120", "7120", "Jardim Italia", "78550000",
                 "vendas@acao.com.br", "4001", "Atacado\r\nbebidas\r\n"},
                {"12", "J", "SEM NOME", "SEM NOME", "11144477735", "", "IMPORTACAO", "", "", "A",
                 "AVENIDA SEM NUMERO", "S/N", "", "01001000", "", "4002", ""}}}}},
            // One group per group text, named by it.
            {"Grupos", 2, 2, {}, {{"TESTGRUPO", 2}},
             {{"SELECT Descricao, Usuario FROM TEstGrupo WHERE Descricao <> 'GERAL' ORDER BY Descricao",
               {{"Grãos", "IMPORTACAO"}, {"MERCEARIA", "IMPORTACAO"}}}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTSUBGRUPO", 2}},
             {{"SELECT S.Descricao, G.Descricao, S.Usuario FROM TEstSubGrupo S JOIN TEstGrupo G ON G.IdGrupo = "
               "S.IdGrupo WHERE S.Descricao <> 'GERAL' ORDER BY S.Descricao",
               {{"Grãos", "Grãos", "IMPORTACAO"}, {"MERCEARIA", "MERCEARIA", "IMPORTACAO"}}}}},
            {"Produtos", 3, 3, {},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT P.CodBarras, P.Descricao, P.CodReferencia, P.Embalagem, COALESCE(P.CodNCM, ''), "
               "CAST(P.PrecoVenda * 10000 AS INTEGER), CAST(P.Reposicao_Atual * 10000 AS INTEGER), "
               "COALESCE(S.Descricao, '<nulo>'), P.IdMarca, P.Usuario FROM TEstProduto P "
               "LEFT JOIN TEstSubGrupo S ON S.IdSubGrupo = P.IdSubGrupo ORDER BY P.CodBarras",
               {{"7891000100103", "Arroz Tipo 1 5kg", "A-10", "UN", "10063021", "249000", "184001", "MERCEARIA", "1",
                 "IMPORTACAO"},
                {"7891000200209", "Feijão Carioca", "A-20", "kg", "07133319", "89900", "61000", "Grãos", "1",
                 "IMPORTACAO"},
                {"7891000300305", "Sem grupo", "A-30", "", "", "10000", "5000", "<nulo>", "1", "IMPORTACAO"}}},
              {"SELECT P.CodBarras, CAST(M.Qtde * 10 AS INTEGER) FROM TEstProdutoMovimento M "
               "JOIN TEstProduto P ON P.IdProduto = M.IdProduto ORDER BY P.CodBarras",
               {{"7891000100103", "255"}, {"7891000300305", "10"}}}}},
            {"Clientes", 3, 2, {"Cliente: 8 Mensagem: Argumento inválido para codificar data (coluna datacad"},
             {{"TGERPESSOA", 2}, {"TGERPESSOAFISICA", 2}, {"TRECCLIENTEEMPRESA", 2}, {"TRECCLIENTEENDERECO", 2}},
             {{"SELECT IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, OrgaoExpedidor, ContatoFone, "
               "CAST(Obs AS VARCHAR(100)), CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'hoje' ELSE "
               "CAST(CAST(DataCadastro AS DATE) AS VARCHAR(10)) END FROM TGerPessoa ORDER BY IdPessoa",
               {{"7", "F", "MERCADINHO SAO JORGE", "MERCADINHO SAO JORGE", "11222333000181", "", "", "", "", "hoje"},
                {"42", "F", "JOSE PEREIRA DA SILVA", "ZE DA ESQUINA", "52998224725", "123456789", "SSP/MT",
                 "6635310099", "Cliente antigo", "2020-01-15"}}},
              {"SELECT IdPessoa, CAST(Nascimento AS DATE), EstadoCivil, COALESCE(FiliacaoPai, ''), "
               "COALESCE(FiliacaoMae, '') FROM TGerPessoaFisica WHERE IdPessoa = 42",
               {{"42", "10/05/1980", "SOLTEIRO", "Antônio", "Ana"}}},
              {"SELECT IdCliente, Endereco, Numero, Bairro, COALESCE(IdCidade, 0), CEP, Fone, COALESCE(Email, '') "
               "FROM TRecClienteEndereco ORDER BY IdCliente",
               {{"7", "Av. B", "S/N", "Bela Vista", "4077", "78.320-000", "", ""},
                {"42", "Rua A", "12", "Centro", "4001", "78.550-000", "6635310001", "ze@exemplo.com"}}}}},
            {"Contas a Receber", 5, 3,
             {"Cliente: 0 Mensagem: Format \"yyyy/mm/dd\" is different from input Date \"2024/5/1\"",
              "Cliente: 99 Mensagem: Cliente 99 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), D.Origem, D.QtdeParcela, P.Parcela, CAST(P.Vencimento AS DATE), "
               "CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)), P.IdTipoDocumento FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {{"42", "202403050042", "", "05/02/2024", "100.0000", "IMP", "1", "1", "05/03/2024", "100.0000",
                 "70.0000", "30.0000", "1"},
                {"42", "202404050042", "", "05/02/2024", "80.0000", "IMP", "1", "1", "05/04/2024", "80.0000",
                 "0.0000", "80.0000", "1"},
                {"7", "202405100007", "", "10/04/2024", "50.1235", "IMP", "1", "1", "10/05/2024", "50.1235",
                 "0.0000", "50.1235", "1"}}}}},
        };
    }
};

// The suite is handed this object's address, so it must live for the whole run; a local or
// temporary context would leave the tests with a dangling pointer.
const TContextoBST Contexto;

}  // namespace

// Runs the shared conformance tests once with this context. NomeDoContexto supplies the suffix
// that tells these runs from those of other drivers.
INSTANTIATE_TEST_SUITE_P(BSTSystem, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverBSTTest : public FixturaAccess::TTesteDriver {
protected:
    // "BST System" is the name the driver is registered under, while its own GetNome answers
    // "BSTSystem". The seed is the one the conformance context uses, so both find the same cities.
    DriverBSTTest() : TTesteDriver("BST System", ClasseDriver<TDriverBSTSystem>(), semente()) {}
};

}  // namespace

TEST_F(DriverBSTTest, TheFileIsAskedForWithItsFilterAndItsImportsOfferedInOrder) {
    FixturaAccess::Cria(Dir.File("LOJA.SQL"), banco());
    Inicia(Dir.File("LOJA.SQL"));
    // Asserted, not just expected, because the next lines dereference the optional.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "BST System database|*.SQL");
    const std::vector<std::string> nomes = {"Fornecedores", "Grupos",   "Sub-Grupos",
                                            "Produtos",     "Clientes", "Contas a Receber"};
    // Stops the test when the count differs, since the loop indexes both lists by the same
    // position.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), nomes.size());
    for (size_t i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, nomes[i]);
    }
    // Positions 1 and 2 are Grupos and Sub-Grupos: both are read from one query, so a change to
    // either must keep them equal or change this rule.
    EXPECT_EQ(DriverAtual->Implementacoes[1]->SQL, DriverAtual->Implementacoes[2]->SQL);
    EXPECT_EQ(DriverAtual->GetNome(), "BSTSystem");
}

TEST_F(DriverBSTTest, TheOpenReceivablesTotalWhatTheRowsStillOweToTheCent) {
    FixturaAccess::Cria(Dir.File("LOJA.SQL"), banco());
    Inicia(Dir.File("LOJA.SQL"));
    // Clients go first: a title whose client is not in the target is refused, and without this
    // import the total would be empty.
    Importa("Clientes");
    Importa("Contas a Receber");
    double aberto = totalAberto();
    // Checks the helper itself against the sum done by hand, 160.1235, so that a mistake in
    // totalAberto cannot hide a matching mistake in the import.
    EXPECT_NEAR(aberto, 30.00 + 80.00 + 50.1235, 0.00001);
    // Soma reads over a second connection, not the one the import wrote through. The tolerance is
    // half of the fourth decimal, the last one the values keep.
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TRecParcela"), aberto, 0.00005);
    // The code is given without the offset, and the answer is the name as the target holds it, in
    // capitals and without accents. An unknown client gives an empty text, not an exception.
    EXPECT_EQ(TContaReceberBST::NomeCliente(42), "JOSE PEREIRA DA SILVA");
    EXPECT_EQ(TContaReceberBST::NomeCliente(99), "");
}

TEST(DriverBST, DatesAreReadYearMonthDay) {
    // The separator may differ, as in "2024-03-05", but the length may not. "2023/02/29" has the
    // right length and fails because 2023 is not a leap year; "05/03/2024" also has ten
    // characters, but does not give a date when read year first.
    const struct {
        const char* Texto;
        std::optional<TDateTime> Data;  // none: raises
    } casos[] = {
        {"2024/03/05", SysUtils::EncodeDate(2024, 3, 5)},
        {"2024/02/29", SysUtils::EncodeDate(2024, 2, 29)},
        {"2024-03-05", SysUtils::EncodeDate(2024, 3, 5)},
        {"2024/3/5", std::nullopt},
        {"", std::nullopt},
        {"2023/02/29", std::nullopt},
        {"05/03/2024", std::nullopt},
    };
    for (const auto& caso : casos) {
        if (caso.Data) {
            EXPECT_DOUBLE_EQ(UDriverBSTSystem::Data(caso.Texto).Value(), caso.Data->Value()) << caso.Texto;
        } else {
            EXPECT_THROW(UDriverBSTSystem::Data(caso.Texto), EConvertError) << caso.Texto;
        }
    }
    // A text shorter than the format gives the fallback.
    EXPECT_DOUBLE_EQ(UDriverBSTSystem::Data("2024/3/5", SysUtils::EncodeDate(2000, 1, 1)).Value(),
                     SysUtils::EncodeDate(2000, 1, 1).Value());
    // The number is the due date as yyyymmdd followed by the client's code, padded with zeros to
    // four digits: 42 gives "0042". A longer code is kept whole, so 12345 makes the number 13
    // characters long instead of being cut.
    EXPECT_EQ(TContaReceberBST::NumeroDocumento(SysUtils::EncodeDate(2024, 3, 5), 42), "202403050042");
    EXPECT_EQ(TContaReceberBST::NumeroDocumento(SysUtils::EncodeDate(2024, 3, 5), 12345), "2024030512345");
}

// The password setting reaches the staging: a file with a database password
// opens with it and no other, and a real file is never written.
TEST_F(DriverBSTTest, ARealFileOpensWithItsPasswordAndIsNeverWritten) {
    // An empty answer means the sample is not there, and the test is then skipped instead of
    // failing.
    std::string amostra = AmostrasAccess::Amostra("DateTestDatabase.mdb");
    if (amostra.empty()) {
        GTEST_SKIP() << "the shared Access samples are absent here";
    }
    std::string arquivo = Dir.File("BST.SQL");
    // Works on a copy in the test's own folder, because setting the password changes the file.
    AmostrasAccess::Copia(amostra, arquivo);
    AmostrasAccess::GravaSenha(arquivo, u"bst");
    // Taken after the password is written, so the comparison at the end covers just what the
    // driver does to the file.
    const std::vector<char> antes = AmostrasAccess::Bytes(arquivo);
    Inicia(arquivo);
    // No password has been configured yet, so the open must fail; the message is compared whole
    // because it is what the user reads.
    std::string falha = FixturaAccess::FalhaAoAbrir(Implementacao("Fornecedores"));
    EXPECT_EQ(falha, "Arquivo \"" + arquivo + "\": a senha do banco de dados não confere");

    // Must stay in scope until the second open is over, so it is a named variable and not a
    // temporary.
    FixturaAccess::TConfiguracaoComChave configuracao(Dir.Path().string(), TDriverBSTSystem::ChaveSenha, "bst");
    // Starting again in the same test works because Ativa registers the class once more and
    // activates the last entry registered.
    Inicia(arquivo);
    falha = FixturaAccess::FalhaAoAbrir(Implementacao("Fornecedores"));
    // The open still fails, but now because the sample has no such table: a message naming the
    // table shows that the password was accepted and the file was read.
    EXPECT_NE(falha.find("fornecedores"), std::string::npos) << falha;
    // The message must not show the password at the end of a quoted text. The search is
    // case-sensitive, so the file's own name, in capitals, does not match it.
    EXPECT_EQ(falha.find("bst\""), std::string::npos) << falha;
    // Compares after both attempts, so neither the refused open nor the accepted one may change a
    // byte.
    EXPECT_EQ(AmostrasAccess::Bytes(arquivo), antes);
}
