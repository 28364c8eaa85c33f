// The receivables, payables and cheques routines run by a driver of the
// test's own through the conformance suite, over source rows written out in
// the source queries themselves. The suppliers come first: a payable names
// one.
#include "converter/engine/UChequeVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportReceber.h"
#include "domain/finance/UCentroCusto.h"
#include "domain/finance/ULancamentoCentroCusto.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// --- readers ----------------------------------------------------------------

class TFornecedorTeste : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorTeste, UFornecedorVorn::TFornecedor)
public:
    // Each supplier keeps the source's ID as its own key, so ids 10 and 11 are the ones the
    // payables' FORNECEDOR column can name afterwards.
    void CarregaOrigem(TMemDataSet& ds) override {
        IdFornecedor = ds.FieldByName("ID").AsInteger();
        Nome = ds.FieldByName("NOME").AsString();
        // The source query has no city column, so each supplier gets 3998, the city the target
        // template already holds, and needs no extra seed row.
        Endereco->IdCidade = 3998;
        Usuario = "IMPORTACAO";
    }
};

// A document of three instalments, PRAZO days apart, the last one taking
// what the division leaves. Its own CreateOrigem marks what it builds.
class TContaReceberTeste : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberTeste, UContaReceberVorn::TContaReceber)
public:
    // The base method runs first and the mark is set on top of it. The content check reads
    // IMPORTADO back from TRecDocumento, so a document built without passing through this override
    // would fail there.
    void CreateOrigem(TSourceConnection* conexaoOrigem) override {
        inherited::CreateOrigem(conexaoOrigem);
        Complemento = "IMPORTADO";
    }
    void LoadFromDataSet(TMemDataSet& ds) override {
        // The client is taken as it comes, with no look-up here. A client absent from the target,
        // such as 8, shows up as a refused row in the expected results.
        IdCliente = ds.FieldByName("CLIENTE").AsInteger();
        Documento = ds.FieldByName("DOC").AsString();
        Emissao = ds.FieldByName("EMISSAO").AsDateTime();
        Valor = ds.FieldByName("VALOR").AsCurrency();
        int prazo = ds.FieldByName("PRAZO").AsInteger();
        // The division works on the scaled integer and drops the remainder, so three equal parts
        // can fall short of the total. With four decimals, 100 gives 33.3333 twice and the last
        // instalment must take 33.3334. The 300 of NF 100 divides evenly into 100 each.
        Currency parte = Currency::FromScaled(Valor.Scaled() / 3);
        std::vector<RParcelaVencimento> parcelas;
        // Due dates count from the issue date, not from the previous instalment: with PRAZO 30, an
        // issue on 2026-01-10 falls due on 2026-02-09, 2026-03-11 and 2026-04-10, the dates the
        // content check expects.
        for (int i = 1; i <= 3; ++i) {
            parcelas.push_back({Emissao + double(prazo) * i, i < 3 ? parte : Valor - parte - parte});
        }
        AdicionaParcelas(parcelas);
        // The share of a cost centre: writing it names the client.
        if (int centro = ds.FieldByName("CENTRO").AsInteger(); centro > 0) {
            // A CENTRO of 0 means no share at all. Among the source rows just NF 101 names a
            // centre (5), and the share carries the document's whole value rather than a part of
            // it.
            auto centroCusto = TCentroCusto::Create();
            centroCusto->IdCentroCusto = centro;
            GetRateioCentroCusto().Adiciona(
                TLancamentoCentroCusto::CreateCentroCusto(std::move(centroCusto), Valor.ToDouble(), 0));
        }
    }
};

// A payable of two instalments due 30 and 60 days after issue.
class TContaPagarTeste : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarTeste, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdFornecedor = ds.FieldByName("FORNECEDOR").AsInteger();
        Documento = ds.FieldByName("DOC").AsString();
        Emissao = ds.FieldByName("EMISSAO").AsDateTime();
        // The source gives a single date, which serves as both the issue and the movement date.
        dtMovimento = Emissao;
        Valor = ds.FieldByName("VALOR").AsCurrency();
        // This count must agree with the number of instalments added below; the content check
        // reads it back as 2 beside the four TPagParcela rows of the two documents.
        QtdeParcela = 2;
        // The second instalment is the total less the first, so the two add up to Valor even when
        // the halving drops a remainder. 501 gives 250.50 and 250.50, due on 2026-03-31 and
        // 2026-04-30 for an issue on 2026-03-01.
        Currency metade = Currency::FromScaled(Valor.Scaled() / 2);
        AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(Emissao + 30, metade));
        AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(Emissao + 60, Valor - metade));
    }
};

// Loading copies the row without judging it; the refusal of a cheque waits until Save, by which
// time the holder's name is loaded and can appear in the refusal text.
class TChequeTeste : public UChequeVorn::TCheque {
    DOV_ACTIVE_RECORD(TChequeTeste, UChequeVorn::TCheque)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        Numero = ds.FieldByName("NUMERO").AsString();
        Banco = ds.FieldByName("BANCO").AsString();
        Agencia = ds.FieldByName("AGENCIA").AsString();
        Conta = ds.FieldByName("CONTA").AsString();
        Emissao = ds.FieldByName("EMISSAO").AsDateTime();
        // Emissao must be loaded before this line, since the due date is counted from it. PRAZO 30
        // takes cheque 000101 from 2026-04-01 to 2026-05-01, while PRAZO 0 leaves 000103 due on
        // its issue date.
        SetVencimento(Emissao + ds.FieldByName("PRAZO").AsInteger());
        Valor = ds.FieldByName("VALOR").AsFloat();
        Origem = "IMP";
        TitularCheque.IdCliente = ds.FieldByName("CLIENTE").AsInteger();
        TitularCheque.Titular = ds.FieldByName("TITULAR").AsString();
        TitularCheque.CpfCnpj = ds.FieldByName("DOC").AsString();
    }
    // This source's cheques without the holder's document are not taken.
    bool Save() override {
        // The check comes before the inherited Save, so a refused cheque never reaches the base
        // class's writing. The exception's text is what follows "Mensagem: " in the refusal
        // expected for MARIA SOUZA, and changing one means changing the other.
        if (TitularCheque.CpfCnpj.empty()) {
            throw EValidationError("Titular sem CPF/CNPJ");
        }
        return inherited::Save();
    }
};

// --- the driver ---------------------------------------------------------------


const std::string SQLFornecedores =
    Conformidade::Linhas({{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}}, {{"10", "'ALFA DISTRIBUIDORA'"}, {"11", "'BETA LTDA'"}});

// Column names here must match the FieldByName calls of TContaReceberTeste, and each row lists its
// values in column order. The two rows of client 8 cover a refusal with a cost-centre share and
// one without.
const std::string SQLReceber = Conformidade::Linhas(
    {{"CLIENTE", "INTEGER"}, {"DOC", "VARCHAR(20)"}, {"EMISSAO", "DATE"}, {"VALOR", "NUMERIC(18,4)"},
     {"PRAZO", "INTEGER"}, {"CENTRO", "INTEGER"}},
    {{"7", "'NF 100'", "'2026-01-10'", "300", "30", "0"},
     {"8", "'NF 101'", "'2026-02-01'", "100", "30", "5"},
     {"8", "'NF 102'", "'2026-02-15'", "100", "10", "0"}});

// The row that must fail sits between two good ones: supplier 424242 is not among the imported
// suppliers, and DUP 57 after it must still be written, which shows that one refusal does not stop
// the import.
const std::string SQLPagar = Conformidade::Linhas(
    {{"FORNECEDOR", "INTEGER"}, {"DOC", "VARCHAR(20)"}, {"EMISSAO", "DATE"}, {"VALOR", "NUMERIC(18,4)"}},
    {{"10", "'DUP 55'", "'2026-03-01'", "501"},
     {"424242", "'DUP 56'", "'2026-03-02'", "80"},
     {"11", "'DUP 57'", "'2026-03-05'", "90"}});

// The refused cheque is again the middle row. The first and third share bank, branch, account and
// holder and differ in number, so both must be kept as separate cheques.
const std::string SQLCheques = Conformidade::Linhas(
    {{"NUMERO", "VARCHAR(10)"}, {"BANCO", "VARCHAR(5)"}, {"AGENCIA", "VARCHAR(10)"}, {"CONTA", "VARCHAR(20)"},
     {"EMISSAO", "DATE"}, {"PRAZO", "INTEGER"}, {"VALOR", "NUMERIC(18,2)"}, {"CLIENTE", "INTEGER"},
     {"TITULAR", "VARCHAR(60)"}, {"DOC", "VARCHAR(20)"}},
    {{"'000101'", "'001'", "'1234'", "'55667'", "'2026-04-01'", "30", "250.5", "7", "'JOSÉ DA SILVA'",
      "'52998224725'"},
     {"'000102'", "'237'", "'0001'", "'998877'", "'2026-04-02'", "0", "99", "8", "'MARIA SOUZA'",
      "''"},
     {"'000103'", "'001'", "'1234'", "'55667'", "'2026-04-03'", "0", "10", "7", "'JOSÉ DA SILVA'",
      "'52998224725'"}});

// The base class asks for the source file and opens it; this class just adds the imports, each
// pairing a routine with the reader that loads its rows and the query that supplies them.
class TDriverFinanceiroTeste : public Conformidade::TDriverDeLinhas {
protected:
    void AdicionaImportacoes() override {
        // The order of these calls is the order of the expectations in Importacoes, so both lists
        // change together. Suppliers must stay ahead of payables, or DUP 55 and DUP 57 would name
        // suppliers not yet in the target.
        AdicionaImplementacao(TImportFornecedores::ClassInfo(), TFornecedorTeste::ClassInfo(), nullptr,
                              SQLFornecedores);
        AdicionaImplementacao(TImportReceber::ClassInfo(), TContaReceberTeste::ClassInfo(), nullptr, SQLReceber);
        AdicionaImplementacao(TImportPagar::ClassInfo(), TContaPagarTeste::ClassInfo(), nullptr, SQLPagar);
        AdicionaImplementacao(TImportCheque::ClassInfo(), TChequeTeste::ClassInfo(), nullptr, SQLCheques);
    }
};

class TContextoFinanceiro : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "FinanceiroTeste"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverFinanceiroTeste>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        // The database holds no rows of its own because the queries carry them as literals; it
        // exists so that the driver has a file to open.
        respostas.Arquivo = Conformidade::CriaOrigemVazia(pasta);
    }
    // Client 7, whom the receivables and cheques name; client 8 is not there.
    std::string SementeDestino() const override {
        // Overriding replaces the default seed, so the standard cities are put back explicitly
        // before the client is added. Without client 7, NF 100 would be refused like the documents
        // of client 8.
        return Conformidade::CidadesPadrao() + "INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (7, 'JOSÉ DA SILVA');\n";
    }
    // In each entry the rows read equal those written plus those refused, for example 3 = 1 + 2
    // for the receivables, so no quirk for skipped rows is declared. Instalment counts follow from
    // the readers: one receivable gives 3 rows, two payables give 2 each, 4 in all. A change to a
    // reader's split or to a source row must be carried into these figures.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}}},
            // Client 8 is not in the target: both of its documents are
            // refused before anything of them is written (the one with a
            // cost-centre share too). The clean-up starts both generators at
            // 1 again, so a second import draws the same ids.
            {"Contas a Receber", 3, 1,
             {"Cliente: 8 Mensagem: Cliente 8 não encontrado!", "Cliente: 8 Mensagem: Cliente 8 não encontrado!"},
             {{"TRECDOCUMENTO", 1}, {"TRECPARCELA", 3}},
             {{"SELECT IdDocumento, Empresa, IdCliente, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS "
               "VARCHAR(10)), CAST(Valor AS VARCHAR(30)), Origem, IdTipo FROM TRecDocumento ORDER BY IdDocumento",
               {{"1", "1", "7", "NF 100", "IMPORTADO", "2026-01-10", "300.0000", "REC", "1"}}},
              {"SELECT IdParcela, IdDocumento, Parcela, CAST(Vencimento AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), CAST(ValorPendente AS VARCHAR(30)), IdCliente "
               "FROM TRecParcela ORDER BY IdParcela",
               {{"1", "1", "1", "2026-02-09", "100.0000", "100.0000", "7"},
                {"2", "1", "2", "2026-03-11", "100.0000", "100.0000", "7"},
                {"3", "1", "3", "2026-04-10", "100.0000", "100.0000", "7"}}}}},
            {"Contas a Pagar", 3, 2,
             {"Lancamento: 2 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 424242 não encontrado !!!"},
             {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 4}},
             {{"SELECT IdFornecedor, Documento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), QtdeParcela, Origem FROM TPagDocumento ORDER BY Documento",
               {{"10", "DUP 55", "2026-03-01", "501.0000", "2", "PAG"},
                {"11", "DUP 57", "2026-03-05", "90.0000", "2", "PAG"}}},
              {"SELECT D.Documento, P.Parcela, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)) "
               "FROM TPagParcela P JOIN TPagDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento "
               "ORDER BY D.Documento, P.Parcela",
               {{"DUP 55", "1", "2026-03-31", "250.5000"},
                {"DUP 55", "2", "2026-04-30", "250.5000"},
                {"DUP 57", "1", "2026-04-04", "45.0000"},
                {"DUP 57", "2", "2026-05-04", "45.0000"}}}}},
            // The cheque ids come from a generator the clean-up leaves alone.
            {"Cheque", 3, 2,
             {"Cheque: MARIA SOUZA Mensagem: Titular sem CPF/CNPJ"},
             {{"TRECCHEQUE", 2}},
             {{"SELECT Numero, Banco, Agencia, Conta, CAST(CAST(Vencimento AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), Origem, IdCliente, Titular, CpfCnpj FROM TRecCheque ORDER BY Numero",
               {{"000101", "001", "1234", "55667", "2026-05-01", "250.5000", "IMP", "7", "JOSÉ DA SILVA",
                 "52998224725"},
                {"000103", "001", "1234", "55667", "2026-04-03", "10.0000", "IMP", "7", "JOSÉ DA SILVA",
                 "52998224725"}}}}},
        };
    }
    // The quirk holds for all four imports; the name passed in chooses just the reason. Suppliers
    // meet their own key again and are overwritten, whereas the other three add further rows.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "rows with a key are written again over themselves (update or insert)"};
        }
        return {true, "open documents and cheques carry no key of the source: each import adds them again"};
    }
};

// The suite's parameter is a plain pointer to this object, so it needs static lifetime to be still
// there when the tests run.
const TContextoFinanceiro Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(FinanceiroTeste, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);
