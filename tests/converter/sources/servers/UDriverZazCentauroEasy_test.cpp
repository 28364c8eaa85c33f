// ZazCentauro Easy migrated end to end without a window, from its folder of
// Access files staged as libmdb stages them: accented names without
// brackets, a self join with no blank before WHERE, the Boolean False, a
// table of another file of the folder (financ_rec_lcto.mdb.rec_lcto) and
// the readers' own queries with bound parameters. The driver passes the
// conformance suite; the open receivables and payables total what the rows
// still owe, to the cent; a folder lacking a file is refused; real files
// are staged and never written.
#include "converter/sources/servers/UDriverZazCentauroEasy.h"

#include "platform/SourceStaging.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/FixturaAccess.h"
#include "tests/converter/sources/servers/TesteDriverAccess.h"
#include "tests/support/AmostrasAccess.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TT = TStagingType;
using FixturaAccess::Data;

namespace {

// Writes a small folder of Access files, runs the ZazCentauro Easy driver over it and compares
// what reaches the target database with expected rows and totals. The arrays of instalments,
// settlements and payables feed both the files and the functions that work out the open totals, so
// a changed row moves both sides, while the literal rows in the context class must be changed by
// hand. The shared conformance suite drives the driver through that context. The fixture's tests
// instead write the folder, start the driver and import by name, clients and suppliers before the
// documents that refer to them.
const Variant Nulo = Variant::Null();

// The receivable instalments: title, client, instalment, cancelled, value.
struct TReceber {
    int Titulo;
    int Cliente;
    int Parcela;
    bool Cancelado;
    double Valor;
};
// Title 1000 has three instalments, the third with a fifth decimal so that rounding to four shows
// (50.12346 becomes 50.1235). Title 1001 is cancelled, 1002 is plain, and 1003 belongs to client
// 99, whom no client row has. Three titles are therefore read and two written.
const TReceber Receber[] = {
    {1000, 10, 1, false, 100.0},   {1000, 10, 2, false, 100.0}, {1000, 10, 3, false, 50.12346},
    {1001, 11, 1, true, 80.0},     {1002, 11, 1, false, 60.0},  {1003, 99, 1, false, 10.0},
};
// The settlements: company, title, instalment, client.
struct TRecebimento {
    int Empresa;
    int Titulo;
    int Parcela;
    int Cliente;
    double Movimento;
    double Juro;
};
// The first row pays 80.0 of an instalment worth 100.0, yet the instalment is expected to be
// settled in full: the existence of a settlement decides, not its amount. The row of company 2
// names a real instalment, so reading it by mistake would settle instalment 2 of title 1000 and
// change the open total.
const TRecebimento Recebimentos[] = {
    {1, 1000, 1, 10, 80.0, 5.0},
    // A second settlement of the same instalment: only the first counts.
    {1, 1000, 1, 10, 15.0, 0.0},
    // Of company 2: not this company's.
    {2, 1000, 2, 10, 100.0, 0.0},
};
// The payables: supplier, value, paid.
struct TPagar {
    int Fornecedor;
    double Valor;
    double Pago;
};
// One payable is partly paid (1000 less 250 leaves 750), one has a fifth decimal and nothing paid,
// and the last names supplier 99, whom no supplier row has, so it is read and refused.
const TPagar Pagar[] = {{20, 1000.0, 250.0}, {21, 333.33336, 0.0}, {99, 10.0, 0.0}};

// Writes the six files into a folder that must already exist. Row values are matched to columns by
// position, so a column added to a list needs a value at the same place in each of its rows.
void criaArquivos(const std::string& pasta) {
    // Client 10 has only an identity number and client 11 only a state registration, so the single
    // RGIE column of the target is checked from both sources. The accents, the blanks around the
    // name and street and the punctuation of the numbers are there to be cleaned: " José da Silva
    // " is expected as "JOSE DA SILVA".
    FixturaAccess::Cria(
        pasta + "/clientes.mdb",
        {{{"cliente",
           {{"empresa", TT::Smallint}, {"CLIENTE", TT::Integer}, {"CGC_CPF", TT::Text, 18},
            {"CIDENTIDADE_CPROF", TT::Text, 20}, {"INSC_ESTADUAL", TT::Text, 20}, {"NOME", TT::Text, 60},
            {"FANTASIA", TT::Text, 60}, {"DT_CADASTRO", TT::DateTime}, {"TELEFONE", TT::Text, 20},
            {"CELULAR", TT::Text, 20}, {"SEXO", TT::Text, 1}, {"ENDEREÇO", TT::Text, 60}, {"COMPLEMENTO", TT::Text, 30},
            {"BAIRRO", TT::Text, 30}, {"CEP", TT::Text, 10}, {"CIDADE", TT::Text, 30}, {"UF", TT::Text, 2},
            {"NUMERO", TT::Text, 10}},
           {
               {1, 10, "529.982.247-25", "12.345.678-9", Nulo, " José da Silva ", "Zé", Data(2020, 1, 2),
                "(66) 3531-0001", "(66) 99999-0001", "F", " Rua São João ", "Casa", "Centro", "78.550-000", "SINOP",
                "MT", "12"},
               // A company; a city the target lacks: 3998.
               {1, 11, "11.222.333/0001-81", Nulo, "00130000019", "Mercado Ação", "Ação", Data(2021, 3, 4), Nulo,
                Nulo, Nulo, "Av. Brasil", Nulo, "Centro", "78000-000", "Cidade Nenhuma", "MT", Nulo},
               // Of company 2: not read.
               {2, 12, Nulo, Nulo, Nulo, "Outra Empresa", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo,
                Nulo, Nulo},
           }}}});
    // This table has no city column, and supplier 21 has no address either, so the cities 4001 and
    // 4002 expected for the two suppliers can only be told from the CEP. Supplier 22 is of company
    // 2 and must not arrive.
    FixturaAccess::Cria(
        pasta + "/fornec.mdb",
        {{{"Fornecedor",
           {{"empresa", TT::Smallint}, {"FORNECEDOR", TT::Integer}, {"NOME", TT::Text, 60}, {"FANTASIA", TT::Text, 60},
            {"CGC_CPF", TT::Text, 18}, {"INSC_ESTADUAL", TT::Text, 20}, {"CONTATO", TT::Text, 30},
            {"TELEFONE", TT::Text, 20}, {"CEP", TT::Text, 10}, {"ENDEREÇO", TT::Text, 60}, {"BAIRRO", TT::Text, 30},
            {"FAX", TT::Text, 20}, {"EMAIL", TT::Text, 60}, {"DT_CADASTRO", TT::DateTime}},
           {
               {1, 20, "Distribuidora Norte", "Norte", "04.252.011/0001-10", "13.123.456-7", "Carlos",
                "(66) 3531-5000", "78550000", "Rua A, 5", "Centro", "6635315001", "vendas@norte.com", Data(2019, 1, 1)},
               {1, 21, "Maria Fornecedora", Nulo, "111.444.777-35", Nulo, Nulo, Nulo, "78580000", Nulo, Nulo, Nulo,
                Nulo, Data(2019, 2, 1)},
               {2, 22, "De Outra Empresa", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo},
           }}}});
    // Code 500 exists in both companies: the product is written once, but the 5.0 in stock at
    // company 2 is expected as a movement of its own in IdAlmox 99. With one movement each for 500
    // and 501 in IdAlmox 1 that makes three. The long description is cut to its first 50
    // characters, and the scaled prices are ten-thousandths, so 49900 is 4.99.
    FixturaAccess::Cria(
        pasta + "/estoque.mdb",
        {{{"Produtos",
           {{"empresa", TT::Smallint}, {"CODIGO", TT::Integer}, {"DESCRIÇÃO", TT::Text, 80}, {"NCM", TT::Text, 10},
            {"CodigoCEST", TT::Text, 10}, {"UM", TT::Text, 4}, {"EST_MINIMO", TT::Integer},
            {"PREÇO_VENDA", TT::Currency}, {"FORNECEDOR", TT::Integer}, {"DT_CADASTRO", TT::DateTime},
            {"COD_BARRAS", TT::Text, 20}, {"EST_ATUAL", TT::Float}},
           {
               {1, 500, "Açúcar cristal pacote de um quilo da marca da casa embalagem", "1701.99.00", "17.001.00",
                "KG", 5, Variant(Currency::FromScaled(49900)), 20, Data(2022, 1, 1), "7891000100103", 10.0},
               {2, 500, "Açúcar (empresa 2)", Nulo, Nulo, "KG", 0, Nulo, Nulo, Nulo, Nulo, 5.0},
               // No row of company 2; a supplier code no supplier keeps.
               {1, 501, "Sal", Nulo, Nulo, "UN", 0, Variant(Currency::FromScaled(25000)), 99, Nulo, "7891000200209",
                3.0},
           }}}});
    FixturaAccess::TTabela receber{"receber",
                                   {{"Titulo", TT::Integer}, {"Cliente", TT::Integer}, {"Parcela", TT::Integer},
                                    {"cancelado", TT::Boolean}, {"QuantidadeParcela", TT::Integer},
                                    {"Histórico", TT::Text, 60}, {"Dt_Emissão", TT::DateTime},
                                    {"Dt_Vcto", TT::DateTime}, {"Vlr_Titulo", TT::Float}, {"dt_ult_rec", TT::DateTime},
                                    {"Vlr_Pago", TT::Float}, {"Vlr_Desconto", TT::Float}, {"Juro_Pago", TT::Float}},
                                   {}};
    // Instalments fall due on the 10th of successive months: number 1 in February, number 3 in
    // April. QuantidadeParcela is 3 on every row, even for title 1002 with its single instalment,
    // so the expected 3 there shows that the column is read and the rows are not counted. Vlr_Pago
    // stays zero throughout, which leaves the settlements file as the only sign of a payment.
    for (const TReceber& r : Receber) {
        receber.Linhas.push_back({r.Titulo, r.Cliente, r.Parcela, r.Cancelado, 3, "Venda " + std::to_string(r.Titulo),
                                  Data(2024, 1, 10), Data(2024, 1 + r.Parcela, 10), r.Valor, Nulo, 0.0, 0.0, 0.0});
    }
    FixturaAccess::Cria(pasta + "/financ_receber.mdb", {{receber}});
    FixturaAccess::TTabela lancamentos{"rec_lcto",
                                       {{"Empresa", TT::Smallint}, {"Titulo", TT::Integer}, {"Parcela", TT::Integer},
                                        {"Cliente", TT::Integer}, {"dt_movimento", TT::DateTime},
                                        {"vlr_movimento", TT::Float}, {"vlr_desconto", TT::Float},
                                        {"vlr_juro", TT::Float}, {"vlr_dinheiro", TT::Float}},
                                       {}};
    // Each settlement gets its own day in February, so the expected last receipt of 2024-02-01
    // proves that the first of the two rows for instalment 1 was taken and not the second.
    int dia = 1;
    for (const TRecebimento& r : Recebimentos) {
        lancamentos.Linhas.push_back(
            {r.Empresa, r.Titulo, r.Parcela, r.Cliente, Data(2024, 2, dia++), r.Movimento, 0.0, r.Juro, r.Movimento});
    }
    FixturaAccess::Cria(pasta + "/financ_rec_lcto.mdb", {{lancamentos}});
    FixturaAccess::TTabela pagar{"pagar",
                                 {{"Fornecedor", TT::Integer}, {"Titulo", TT::Text, 20}, {"Histórico", TT::Text, 60},
                                  {"Dt_Emissão", TT::DateTime}, {"Vlr_Titulo", TT::Float}, {"Vlr_Pago", TT::Float},
                                  {"Dt_Vcto", TT::DateTime}},
                                 {}};
    // The counter numbers the titles NF-1 to NF-3 and also gives the day of issue and of maturity.
    // Only the first payable has a history text, so the others exercise a null one.
    int n = 1;
    for (const TPagar& p : Pagar) {
        pagar.Linhas.push_back({p.Fornecedor, "NF-" + std::to_string(n), n == 1 ? Variant("compra à vista") : Nulo,
                                Data(2024, 1, n), p.Valor, p.Pago, Data(2024, 2, n)});
        ++n;
    }
    FixturaAccess::Cria(pasta + "/financ.mdb", {{pagar}});
}

// Halves go away from zero, as std::round does: 50.12346 with four places becomes 501234.6, then
// 501235, then 50.1235.
double arredonda(double v, int casas) { return std::round(v * std::pow(10, casas)) / std::pow(10, casas); }

// The open totals, from the rows alone. Receivables: the instalments of the
// titles read (first instalment not cancelled, client 10 or 11 imported),
// each owing its value unless its company-1 settlement settles it.
double receberAberto() {
    double total = 0;
    for (const TReceber& titulo : Receber) {
        // The first instalment stands for its title: its cancelled flag and client decide for all
        // the instalments. Taking only number 1 also keeps title 1000 from being added three
        // times.
        bool lido = titulo.Parcela == 1 && !titulo.Cancelado && (titulo.Cliente == 10 || titulo.Cliente == 11);
        if (!lido) {
            continue;
        }
        // Having accepted a title, this adds up each of its instalments, matched by title and
        // client, including the first one itself.
        for (const TReceber& r : Receber) {
            if (r.Titulo != titulo.Titulo || r.Cliente != titulo.Cliente) {
                continue;
            }
            bool liquidada = false;
            for (const TRecebimento& b : Recebimentos) {
                // Any matching row of company 1 settles the instalment, so a second one changes
                // nothing.
                liquidada = liquidada ||
                            (b.Empresa == 1 && b.Titulo == r.Titulo && b.Parcela == r.Parcela && b.Cliente == r.Cliente);
            }
            // A settled instalment adds nothing, even when less than its value was paid. The total
            // is 0 + 100 + 50.1235 for title 1000 and 60 for title 1002, or 210.1235.
            total += liquidada ? 0 : arredonda(r.Valor, 4);
        }
    }
    return total;
}
// Payables of suppliers 20 and 21 owe their value less what was paid, to
// two decimals.
double pagarAberto() {
    double total = 0;
    for (const TPagar& p : Pagar) {
        if (p.Fornecedor == 20 || p.Fornecedor == 21) {
            // The value is rounded to four places before the payment is taken off and the rest to
            // two, in the order the expected rows show: 333.33336 becomes 333.3334 and then
            // 333.33. With the 750 of supplier 20 the total is 1083.33.
            total += arredonda(arredonda(p.Valor, 4) - p.Pago, 2);
        }
    }
    return total;
}

// The suite's context and the fixture below share this seed, so both start from the same target
// rows; the city ids expected in the results depend on it.
std::string semente() { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }

// Tells the conformance suite how to stage this driver's source, what to expect of each import and
// where the driver departs from the general rules. It keeps no state of its own, so one constant
// object can serve every case. A returned peculiarity pairs a flag with the reason for it, and an
// empty one means that the general rule holds.
class TContextoZaz : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "ZazCentauroEasy"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverZazCentauroEasy>(); }
    std::string SementeDestino() const override { return semente(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        criaArquivos(pasta);
        respostas.Pasta = pasta;
    }
    // Products are the exception because a second run finds their barcodes already in the target
    // and passes over them, which is the peculiarity declared in the next method.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {};
        }
        return {true, "clients, suppliers, receivables and payables take new ids, so they are written again"};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // The import's name is ignored, as the table alone decides. The names are compared exactly, in
    // upper case, as they are also spelled in the row counts of the expected imports.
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
        if (tabela == "TREGREGISTRO") {
            return {true, "the payables' clean-up leaves the financial record of an amount paid"};
        }
        return {};
    }
    // Each entry gives the import's name, the rows read, the rows written, the refusals' messages,
    // the row counts by table and then queries with their expected rows. The order matters:
    // product 500 expects supplier id 1, and the receivables and payables are joined to clients
    // and suppliers, so those must have been imported earlier.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Dates cast in SQL come back as day/month/year, but the last receipt passes through
        // COALESCE with a text and so reads 2024-02-01. The source holds no birth date and the day
        // of the run is expected instead, hence the query turns it into 'hoje' rather than naming
        // a date. A missing house number is expected as S/N.
        return {
            {"Clientes", 2, 2, {},
             {{"TGERPESSOA", 2}, {"TGERPESSOAFISICA", 1}, {"TRECCLIENTEEMPRESA", 2}, {"TRECCLIENTEENDERECO", 2}},
             {{"SELECT Matricula, Pessoa, Nome, Fantasia, CPFCNPJ, COALESCE(RGIE, ''), COALESCE(ContatoFone, ''), "
               "CAST(DataCadastro AS DATE) FROM TGerPessoa ORDER BY Matricula",
               {{"10", "F", "JOSE DA SILVA", "ZE", "52998224725", "123456789", "6635310001", "02/01/2020"},
                {"11", "J", "MERCADO ACAO", "ACAO", "11222333000181", "00130000019", "", "04/03/2021"}}},
              {"SELECT P.Matricula, F.Sexo, F.EstadoCivil, CASE WHEN CAST(F.Nascimento AS DATE) = CURRENT_DATE THEN "
               "'hoje' END FROM TGerPessoaFisica F JOIN TGerPessoa P ON P.IdPessoa = F.IdPessoa",
               {{"10", "F", "OUTROS", "hoje"}}},
              {"SELECT P.Matricula, E.Endereco, E.Numero, COALESCE(E.Complemento, ''), E.Bairro, E.CEP, "
               "COALESCE(E.IdCidade, 0) FROM TRecClienteEndereco E JOIN TGerPessoa P ON P.IdPessoa = E.IdCliente "
               "ORDER BY P.Matricula",
               {{"10", "RUA SAO JOAO", "12", "Casa", "CENTRO", "78.550-000", "4001"},
                {"11", "AV. BRASIL", "S/N", "", "CENTRO", "78.000-000", "3998"}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT Matricula, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, COALESCE(Contato, ''), "
               "COALESCE(ContatoFone, ''), Usuario, Endereco, Numero, COALESCE(Bairro, ''), COALESCE(CEP, ''), "
               "COALESCE(IdCidade, 0), COALESCE(Fax, ''), COALESCE(Email, ''), COALESCE(Fone, ''), "
               "CAST(DataCadastro AS DATE) FROM TPagFornecedor ORDER BY Matricula",
               {{"20", "J", "DISTRIBUIDORA NORTE", "NORTE", "04252011000110", "131234567", "Carlos", "(66) 3531-5000",
                 "IMPLANTACAO", "Rua A, 5", "S/N", "Centro", "78550000", "4001", "6635315001", "vendas@norte.com",
                 "6635315000", "01/01/2019"},
                {"21", "F", "MARIA FORNECEDORA", "", "11144477735", "", "", "", "IMPLANTACAO", "", "S/N", "",
                 "78580000", "4002", "", "", "", "01/02/2019"}}}}},
            {"Produtos", 2, 2, {},
             {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3}},
             // The supplier is the one that keeps the source's code (20 took
             // id 1); a code no supplier keeps leaves none.
             {{"SELECT Matricula, CodReferencia, Descricao, COALESCE(CodNCM, ''), COALESCE(CodCEST, ''), "
               "UnidadeMedida, Embalagem, EstoqueMinimo, EstoqueMaximo, CAST(PrecoVenda * 10000 AS INTEGER), "
               "IdFornecedor, CodBarras, Fracionado FROM TEstProduto ORDER BY Matricula",
               {{"500", "500", "ACUCAR CRISTAL PACOTE DE UM QUILO DA MARCA DA CASA", "17019900", "17.001.00", "KG",
                 "UN", "5", "0", "49900", "1", "7891000100103", "N"},
                {"501", "501", "SAL", "", "", "UN", "UN", "0", "0", "25000", "", "7891000200209", "N"}}},
              {"SELECT P.Matricula, M.IdAlmox, CAST(M.Qtde AS INTEGER) FROM TEstProdutoMovimento M JOIN TEstProduto "
               "P ON P.IdProduto = M.IdProduto ORDER BY P.Matricula, M.IdAlmox",
               {{"500", "1", "10"}, {"500", "99", "5"}, {"501", "1", "3"}}}}},
            // The cancelled title is not read; client 99 is no client's
            // Matricula: refused. A settled instalment owes nothing (the
            // target keeps pending what is not settled), and its interest
            // has no column of the instalment.
            {"Contas a Receber", 3, 2, {"Cliente: 0 Mensagem: Cliente 0 não encontrado!"},
             {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 4}},
             {{"SELECT C.Matricula, D.Documento, D.Complemento, CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), D.QtdeParcela, P.Parcela, CAST(P.Vencimento AS DATE), "
               "CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)), COALESCE(CAST(P.UltimoRecebimento AS DATE), '') "
               "FROM TRecDocumento D JOIN TRecParcela P ON P.IdDocumento = "
               "D.IdDocumento JOIN TGerPessoa C ON C.IdPessoa = D.IdCliente ORDER BY D.Documento, P.Parcela",
               {{"10", "1000", "Venda 1000", "10/01/2024", "250.1235", "3", "1", "10/02/2024", "100.0000", "100.0000",
                 "0.0000", "2024-02-01"},
                {"10", "1000", "Venda 1000", "10/01/2024", "250.1235", "3", "2", "10/03/2024", "100.0000", "0.0000",
                 "100.0000", ""},
                {"10", "1000", "Venda 1000", "10/01/2024", "250.1235", "3", "3", "10/04/2024", "50.1235", "0.0000",
                 "50.1235", ""},
                {"11", "1002", "Venda 1002", "10/01/2024", "60.0000", "3", "1", "10/02/2024", "60.0000", "0.0000",
                 "60.0000", ""}}}}},
            // What was paid of a payable is, as the finance model saves it, a
            // paid part of its own (instalment 0) with its financial record.
            {"Contas a Pagar", 3, 2, {"Lancamento: 0 Mensagem: Não foi possível gravar a Conta a Pagar!!!"},
             {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 3}, {"TREGREGISTRO", 1}},
             {{"SELECT F.Matricula, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS DATE), "
               "CAST(D.Valor AS VARCHAR(30)), CAST(D.Pago AS VARCHAR(30)), D.IdTipo, D.Origem, P.Parcela, "
               "CAST(P.Vencimento AS DATE), CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)) "
               "FROM TPagDocumento D JOIN TPagParcela P ON P.IdDocumento = D.IdDocumento JOIN TPagFornecedor F ON "
               "F.IdFornecedor = D.IdFornecedor ORDER BY D.Documento, P.Parcela",
               {{"20", "NF-1", "COMPRA A VISTA", "01/01/2024", "1000.0000", "250.0000", "1", "IMP", "0", "",
                 "250.0000", "0.0000"},
                {"20", "NF-1", "COMPRA A VISTA", "01/01/2024", "1000.0000", "250.0000", "1", "IMP", "1", "01/02/2024",
                 "1000.0000", "750.0000"},
                {"21", "NF-2", "", "02/01/2024", "333.3334", "0.0000", "1", "IMP", "1", "02/02/2024", "333.3334",
                 "333.3300"}}}}},
        };
    }
};

// The suite is given this object's address, not a copy, so it must live at namespace scope and
// outlast every test.
const TContextoZaz Contexto;

}  // namespace

// Instantiates every case of the shared suite for this single context; the last argument supplies
// the name the cases carry in the test report.
INSTANTIATE_TEST_SUITE_P(ZazCentauroEasy, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

namespace {

// Passes the driver's class and the seed to the common fixture without starting anything, so that
// a test can first write its folder. Calling Inicia before the files exist would be refused by the
// driver.
class DriverZazTest : public FixturaAccess::TTesteDriver {
protected:
    DriverZazTest() : TTesteDriver("ZazCentauro Easy", ClasseDriver<TDriverZazCentauroEasy>(), semente()) {}
    // Starts the driver over the folder.
    void Inicia(const std::string& pasta) {
        // The answer must be in place before activation, because the driver checks the folder
        // while it starts and refuses to go on without one.
        Respostas.Pasta = pasta;
        Ativa();
    }
};

}  // namespace

TEST_F(DriverZazTest, EachImportReadsItsOwnFile) {
    criaArquivos(Dir.Path().string());
    Inicia(Dir.Path().string());
    const std::vector<std::string> nomes = {"Clientes", "Fornecedores", "Produtos", "Contas a Receber",
                                            "Contas a Pagar"};
    // The assertion ends the test on a wrong count, which keeps the loop below from indexing past
    // the end of the list.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), nomes.size());
    for (size_t i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, nomes[i]);
        EXPECT_NE(DriverAtual->Implementacoes[i]->Conexao, nullptr) << nomes[i];
        // Comparing each connection with those before it covers every pair once: for five imports,
        // ten comparisons. A shared connection would mean that two imports read the same staged
        // file.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(DriverAtual->Implementacoes[i]->Conexao, DriverAtual->Implementacoes[j]->Conexao);
        }
    }
    EXPECT_EQ(static_cast<TDriverZazCentauroEasy&>(*DriverAtual).Pasta, Dir.Path().string());
    EXPECT_EQ(DriverAtual->GetNome(), "ZazCentauroEasy");
}

// Every file the imports read must be in the folder, the settlements'
// included; the first one missing refuses it with the driver's message.
TEST_F(DriverZazTest, AFolderLackingAnyOfItsFilesIsRefused) {
    for (const std::string& arquivo : TDriverZazCentauroEasy::Arquivos()) {
        // The listed names carry one leading character that is dropped before joining them to a
        // path. Every round has a folder of its own, so exactly one file is lacking each time and
        // each name is proved to be required.
        std::string pasta = Dir.File("sem_" + arquivo.substr(1));
        fs::create_directories(pasta);
        criaArquivos(pasta);
        fs::remove(pasta + "/" + arquivo.substr(1));
        try {
            Inicia(pasta);
            // Reached only if no exception came. It records the failure without leaving the loop,
            // so the remaining files are still tried.
            ADD_FAILURE() << arquivo << ": started";
        } catch (const EDriverInitializationError& e) {
            EXPECT_EQ(e.Message(), "A pasta selecionada não contém os arquivos necessários!") << arquivo;
        }
    }
    // The loop left its last folder in the answers. Clearing it tests the case of no folder chosen
    // at all, which has a message of its own.
    Respostas.Pasta.reset();
    try {
        Ativa();
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Não foi selecionada nenhuma pasta!");
    }
    // Found without regard to case, as on Windows.
    std::string pasta = Dir.File("maiusculas");
    fs::create_directories(pasta);
    criaArquivos(pasta);
    fs::rename(pasta + "/clientes.mdb", pasta + "/CLIENTES.MDB");
    // A driver built directly, outside the fixture, because only the folder check is wanted here
    // and nothing needs to be staged or imported.
    TDriverZazCentauroEasy driver;
    driver.Pasta = pasta;
    EXPECT_TRUE(driver.ValidaPasta());
}

TEST_F(DriverZazTest, TheOpenTotalsAreWhatTheRowsStillOweToTheCent) {
    criaArquivos(Dir.Path().string());
    Inicia(Dir.Path().string());
    // Clients and suppliers come first, since a receivable or payable whose party is not found is
    // refused and would drop out of the sums. Products have no part in either total and are left
    // out.
    for (const char* nome : {"Clientes", "Fornecedores", "Contas a Receber", "Contas a Pagar"}) {
        Importa(nome);
    }
    // The first two checks hold the helper functions to totals worked out by hand, 210.1235 and
    // 1083.33, so that a mistake in them cannot agree with the same mistake in the import. Only
    // then are they compared with the database, within half a unit of the fourth decimal.
    EXPECT_NEAR(receberAberto(), 100 + 50.1235 + 60, 0.00001);
    EXPECT_NEAR(pagarAberto(), 750 + 333.33, 0.00001);
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TRecParcela"), receberAberto(), 0.00005);
    // The paid part that a payable gains as instalment 0 has nothing pending, so it does not
    // disturb this sum.
    EXPECT_NEAR(Soma("SELECT SUM(ValorPendente) FROM TPagParcela"), pagarAberto(), 0.00005);
}

// Real files go through libmdb: the driver starts on a folder of them, its
// SQL names the table a file lacks, and no file is written.
TEST_F(DriverZazTest, RealFilesAreStagedAndNeverWritten) {
    std::string amostra = AmostrasAccess::Amostra("nwind.mdb");
    if (amostra.empty()) {
        GTEST_SKIP() << "the shared Access samples are absent here";
    }
    std::string pasta = Dir.File("reais");
    fs::create_directories(pasta);
    // One sample is copied under every required name. That satisfies the check for the files'
    // presence, though the sample lacks the tables the imports ask for.
    for (const std::string& arquivo : TDriverZazCentauroEasy::Arquivos()) {
        AmostrasAccess::Copia(amostra, pasta + "/" + arquivo.substr(1));
    }
    // Taken before the driver starts, so that a write during staging would show as well. All the
    // copies come from the same sample, so the bytes of one serve to compare them all.
    const std::vector<char> antes = AmostrasAccess::Bytes(pasta + "/clientes.mdb");
    Inicia(pasta);
    // Starting succeeds because only the files' names are checked by then; the missing table comes
    // to light when the import's query is opened, and the message must name it.
    std::string falha = FixturaAccess::FalhaAoAbrir(Implementacao("Clientes"));
    EXPECT_NE(falha.find("cliente"), std::string::npos) << falha;
    for (const std::string& arquivo : TDriverZazCentauroEasy::Arquivos()) {
        EXPECT_EQ(AmostrasAccess::Bytes(pasta + "/" + arquivo.substr(1)), antes) << arquivo;
    }
}
