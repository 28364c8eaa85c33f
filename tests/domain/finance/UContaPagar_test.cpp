// Payables and their instalments against the target schema.
#include "domain/finance/UContaPagar.h"

#include "domain/masterdata/UFornecedor.h"
#include "foundation/DovFirebird.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SysUtils::EncodeDate;
using TOrigem = UContaPagar::TOrigemContaPagar;

namespace {

// Returns the single value of a query. The values bind to the question marks in the order given.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    // Parameters are set by position, so the vector must follow the order of the question marks in
    // the SQL.
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}
int Inteiro(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return Valor(sql, valores).AsInteger();
}

// Each test gets its own database and services, and supplier 3 is inserted before it runs. Tests
// can therefore rely on the first document getting id 1.
class ContaPagarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome, Fantasia, Contato, IdCidade) "
                "VALUES (3, 'ATACADÃO LTDA', 'ATACADÃO', 'JOSÉ', 3998)");
    }

    // A payable of supplier 3 of 300.00 issued on 10/03/2026, in three
    // instalments of 100.00 due a month apart.
    std::unique_ptr<TContaPagar> NovaConta(TOrigem origem = TOrigem::Importacao, int parcelas = 3) {
        auto conta = TContaPagar::Create(origem);
        conta->IdFornecedor = 3;
        conta->Documento = "NF 123";
        conta->Complemento = "COMPRA DE MERCADORIAS";
        conta->Emissao = EncodeDate(2026, 3, 10);
        conta->Valor = Currency(300);
        // Each instalment is 100.00 whatever their number, while the document stays at 300.00.
        // With two instalments the remaining 100.00 is what the tests put in Pago, and with 0 the
        // test adds its own.
        for (int i = 0; i < parcelas; ++i) {
            // The month is 4 plus the index, so three instalments fall due in April, May and June.
            // The count must stay at nine or fewer to keep the month valid.
            conta->AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(EncodeDate(2026, 4 + i, 10), Currency(100)));
        }
        return conta;
    }

    // Members are built in this order, and before SetUp runs, so the database is there first and
    // is destroyed last.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// The codes are matched without regard to case. Unknown or empty text gives no value at all, which
// is different from "---", the code of the origin Nenhuma.
TEST(ContaPagarOrigem, TextosDasOrigens) {
    struct Caso {
        const char* Texto;
        std::optional<TOrigem> Origem;
    } casos[] = {
        {"IMP", TOrigem::Importacao}, {"imp", TOrigem::Importacao}, {"Pag", TOrigem::Pagar},
        {"---", TOrigem::Nenhuma},    {"CTA", TOrigem::LancamentoConta}, {"XYZ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(UContaPagar::OrigemDeTexto(caso.Texto), caso.Origem) << caso.Texto;
    }
    EXPECT_EQ(UContaPagar::TextoDeOrigem(TOrigem::Compra), "COM");
    EXPECT_EQ(UContaPagar::TextoDeOrigem(TOrigem::Importacao), "IMP");
}

// Save takes the instalment count from the list and numbers the rows from 1. With nothing paid at
// once there is neither an instalment 0 nor a financial record.
TEST_F(ContaPagarTest, UmaContaSemPagamentoGravaODocumentoESuasParcelasNumeradas) {
    auto conta = NovaConta();
    conta->Save();

    ASSERT_EQ(conta->IdDocumento, 1);
    EXPECT_EQ(Inteiro("SELECT QtdeParcela FROM TPagDocumento WHERE Empresa = 1 AND IdDocumento = 1"), 3);
    EXPECT_EQ(Valor("SELECT Origem FROM TPagDocumento WHERE IdDocumento = 1").AsString(), "IMP");
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TPagParcela WHERE IdDocumento = 1 AND Parcela = 0"), 0);
    // LIST joins the rows in the order it receives them, so the inner query sorts them first. The
    // cast drops the decimals to keep the expected text short.
    EXPECT_EQ(Valor("SELECT LIST(Parcela || ':' || CAST(ValorPendente AS INTEGER), ',') FROM "
                    "(SELECT Parcela, ValorPendente FROM TPagParcela WHERE IdDocumento = 1 ORDER BY Parcela)")
                  .AsString(),
              "1:100,2:100,3:100");
    // The column may be NULL when there is no financial record, and COALESCE lets both NULL and 0
    // count as none.
    EXPECT_EQ(Inteiro("SELECT COALESCE(IdRegistro, 0) FROM TPagDocumento WHERE IdDocumento = 1"), 0);
}

// Numbers set by the caller are not kept: 5 and 7 become 1 and 2, the positions in the list.
TEST_F(ContaPagarTest, ParcelasNumeradasPeloLeitorSaoGravadasEmSequencia) {
    auto conta = NovaConta(TOrigem::Importacao, 0);
    for (int numero : {5, 7}) {
        auto parcela = TParcelaAPagar::CreateVencimentoValor(EncodeDate(2026, 5, numero), Currency(150));
        parcela->Parcela = numero;
        // Adding straight to the list must keep the document's count and the list's total up to
        // date, as the two checks after the loop require before any Save.
        conta->Parcelas().Adiciona(std::move(parcela));
    }
    EXPECT_EQ(conta->QtdeParcela, 2);
    EXPECT_EQ(conta->Parcelas().ValorTotal, Currency(300));
    conta->Save();
    EXPECT_EQ(Valor("SELECT LIST(Parcela, ',') FROM (SELECT Parcela FROM TPagParcela WHERE IdDocumento = ? "
                    "ORDER BY Parcela)",
                    {conta->IdDocumento})
                  .AsString(),
              "1,2");
}

// Instalment 0 is written for every payment at once; only the origins that
// are not purchases or account postings write a financial record.
TEST_F(ContaPagarTest, PagamentoAVistaGravaAParcelaZeroQuitada) {
    for (TOrigem origem : {TOrigem::Compra, TOrigem::LancamentoConta}) {
        auto conta = NovaConta(origem, 2);
        conta->Pago = Currency(100);
        // This date becomes both the due date and the payment date of instalment 0.
        conta->dtMovimento = EncodeDate(2026, 3, 11);
        conta->Save();
        // Instalment 0 is written already settled: the 100.00 of Pago is its paid amount.
        EXPECT_EQ(Valor("SELECT CAST(ValorBaixado AS INTEGER) || ' ' || CAST(BaixaForcada AS INTEGER) || ' ' || "
                        "Vencimento || ' ' || DataBaixa FROM TPagParcela WHERE IdDocumento = ? AND Parcela = 0",
                        {conta->IdDocumento})
                      .AsString(),
                  "100 100 2026-03-11 2026-03-11");
        EXPECT_EQ(Inteiro("SELECT COALESCE(IdRegistro, 0) FROM TPagDocumento WHERE IdDocumento = ?",
                          {conta->IdDocumento}),
                  0)
            << UContaPagar::TextoDeOrigem(origem);
    }
    auto importada = NovaConta(TOrigem::Importacao, 2);
    importada->Pago = Currency(100);
    // Having an importing origin is not enough: with the same origin, the document without a Pago
    // below generates nothing.
    EXPECT_TRUE(importada->GeraFinanceiro());
    auto sem = NovaConta(TOrigem::Importacao, 2);
    EXPECT_FALSE(sem->GeraFinanceiro());
}

// The payment made at once creates a row in TRegRegistro, and the document keeps its id in
// IdRegistro, both in memory and in the table.
TEST_F(ContaPagarTest, PagamentoAVistaImportadoGravaRegistroFinanceiroEPagamento) {
    auto conta = NovaConta(TOrigem::Importacao, 2);
    conta->Pago = Currency(100);
    conta->Save();
    ASSERT_GT(conta->IdRegistro, 0);
    EXPECT_EQ(Inteiro("SELECT IdRegistro FROM TPagDocumento WHERE IdDocumento = ?", {conta->IdDocumento}),
              conta->IdRegistro);
    // The record's value is the amount paid, 100, and not the 300 of the document.
    EXPECT_EQ(Valor("SELECT TipoRegistro || ' ' || CAST(Valor AS INTEGER) FROM TRegRegistro WHERE IdRegistro = ?",
                    {conta->IdRegistro})
                  .AsString(),
              "2 100");
    // The reader left dtMovimento at 0: instalment 0 has no date (the
    // query builder writes a zero date as NULL).
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TPagParcela WHERE IdDocumento = ? AND Parcela = 0 AND Vencimento IS NULL "
                      "AND DataBaixa IS NULL AND ValorBaixado = 100",
                      {conta->IdDocumento}),
              1);

    // Saved again after a load, the document keeps its id and gets a new
    // financial record; the old one is gone.
    int registroAntigo = conta->IdRegistro;
    // The origin given here is only a placeholder, since Load replaces it with the one stored in
    // the row.
    auto lida = TContaPagar::Create(TOrigem::Nenhuma);
    lida->Load(conta->IdDocumento);
    EXPECT_EQ(lida->IdRegistro, registroAntigo);
    // Saving again replaces the financial record instead of updating it, so an IdRegistro read
    // before a Save must not be used after it.
    lida->Save();
    EXPECT_EQ(lida->IdDocumento, conta->IdDocumento);
    EXPECT_NE(lida->IdRegistro, registroAntigo);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TRegRegistro WHERE IdRegistro = ?", {registroAntigo}), 0);
    // One record in the whole table shows that the old one was removed and not merely unlinked.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TRegRegistro"), 1);
    // Instalment 0 is not doubled by the second Save either.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TPagParcela WHERE IdDocumento = ? AND Parcela = 0", {conta->IdDocumento}),
              1);
}

// The search text joins the document, its requisition and the supplier's data. It has to be cut to
// 200 characters, counted as characters and not as bytes.
TEST_F(ContaPagarTest, TextoDeBuscaCortadoEm200Caracteres) {
    auto conta = NovaConta();
    conta->IdRequisicao = 12;
    // The document id is still 0 because nothing was saved, and both ids are padded to six digits.
    // The supplier's id, name, fantasy name and contact close the text.
    EXPECT_EQ(conta->TextoCompleta(),
              "000000 000012 NF 123 COMPRA DE MERCADORIAS 10/03/2026 3 ATACADÃO LTDA ATACADÃO JOSÉ");
    // A name of 100 characters, accented ones among them, written twice (no
    // fantasy name), is cut by characters.
    std::string nome;
    // Fifty pairs give 100 characters but 150 bytes in UTF-8, so a cut by bytes would end at a
    // different place and could split a letter.
    for (int i = 0; i < 50; ++i) {
        nome += "ÃB";
    }
    Executa("UPDATE TPagFornecedor SET Nome = ?, Fantasia = '' WHERE IdFornecedor = 3", {nome});
    // A new payable is built so that it reads the supplier with the changed name.
    conta = NovaConta();
    conta->IdRequisicao = 12;
    conta->Save();
    std::string completa = Valor("SELECT Completa FROM TPagDocumento WHERE IdDocumento = ?", {conta->IdDocumento})
                               .AsString();
    EXPECT_EQ(Utf8::Length(completa), 200u);
    // rfind with position 0 tests only the start of the text. The id is now 000001, so the text
    // stored is made after the id is assigned.
    EXPECT_EQ(completa.rfind("000001 000012 NF 123 COMPRA DE MERCADORIAS 10/03/2026 3 ÃBÃB", 0), 0u);
    // 56 characters before the name, the name, a blank, then the second
    // copy from character 157: characters 198 and 199 are its 42nd and 43rd.
    EXPECT_EQ(Utf8::Substr(completa, 198), "BÃ");
}

// The instalments added after the load are new objects without an id. Save pairs them with the
// stored rows by position, updates those, and deletes the rows left over.
TEST_F(ContaPagarTest, UmaContaCarregadaEGravadaDeNovoCasaAsParcelasPorPosicao) {
    auto conta = NovaConta();
    conta->Save();
    int id = conta->IdDocumento;
    // Marks 40.00 of the first instalment as paid. Its new value of 150.00 is above that, so the
    // later Save is allowed.
    Executa("UPDATE TPagParcela SET ValorBaixado = 40 WHERE IdDocumento = ? AND Parcela = 1", {id});

    auto lida = TContaPagar::Create(TOrigem::Nenhuma);
    lida->Load(id);
    EXPECT_FALSE(lida->Novo);
    EXPECT_EQ(lida->Origem, TOrigem::Importacao);
    ASSERT_EQ(lida->Parcelas().Count(), 3);
    EXPECT_EQ(lida->Parcelas().ValorBaixadoTotal, Currency(40));
    // GetParcela counts from 0 while instalments are numbered from 1, so index 1 is the second of
    // three.
    EXPECT_EQ(lida->Parcelas().GetParcela(1).ToString(), "002/003");

    // Two instalments now: the first keeps its row, the third goes.
    int idPrimeira = lida->Parcelas().GetParcela(0).IdParcela;
    // Only the list in memory is emptied; the rows stay until Save.
    lida->Parcelas().Clear();
    lida->AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(EncodeDate(2026, 4, 20), Currency(150)));
    lida->AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(EncodeDate(2026, 5, 20), Currency(150)));
    lida->Save();
    EXPECT_EQ(lida->IdDocumento, id);
    // The ids are those of the first two stored rows, so these were updated and not inserted anew,
    // and anything that refers to them still holds.
    EXPECT_EQ(Valor("SELECT LIST(IdParcela || ':' || Parcela || ':' || CAST(Valor AS INTEGER), ',') FROM "
                    "(SELECT * FROM TPagParcela WHERE IdDocumento = ? ORDER BY Parcela)",
                    {id})
                  .AsString(),
              std::to_string(idPrimeira) + ":1:150," + std::to_string(idPrimeira + 1) + ":2:150");
    EXPECT_EQ(Inteiro("SELECT QtdeParcela FROM TPagDocumento WHERE IdDocumento = ?", {id}), 2);
}

// Instalments 1 and 3 have 60.00 paid. Save refuses to lower the first to 50.00 and refuses to
// drop the third, and a refused Save must leave the rows intact, as the second case loads them
// again.
TEST_F(ContaPagarTest, ParcelasBaixadasNaoPerdemOQueFoiBaixado) {
    auto conta = NovaConta();
    conta->Save();
    int id = conta->IdDocumento;
    Executa("UPDATE TPagParcela SET ValorBaixado = 60 WHERE IdDocumento = ? AND Parcela IN (1, 3)", {id});

    struct Caso {
        const char* Nome;
        std::vector<int> Valores;  // the new instalments
        // Left empty when the message holds a row id, which is known only after the load.
        std::string Mensagem;
    } casos[] = {
        {"valor abaixo do baixado", {50, 100, 100},
         "Não foi possível gravar a Conta a Pagar!!! \r\nO valor da parcela 001 é menor que o valor já baixado\r\n"
         "Verifique !!!"},
        {"parcela baixada removida", {100, 100}, ""},
    };
    for (const Caso& caso : casos) {
        auto lida = TContaPagar::Create(TOrigem::Nenhuma);
        lida->Load(id);
        int idTerceira = lida->Parcelas().GetParcela(2).IdParcela;
        lida->Parcelas().Clear();
        for (int v : caso.Valores) {
            lida->AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(EncodeDate(2026, 6, 1), Currency(v)));
        }
        // The two messages name the instalment differently: one by its number, 001, the other by
        // its row id, IdParcela.
        std::string esperada = caso.Mensagem.empty()
                                   ? "Não foi possível gravar a Conta a Pagar!!! \r\nExistem baixas para a parcela " +
                                         std::to_string(idTerceira)
                                   : caso.Mensagem;
        try {
            lida->Save();
            // ADD_FAILURE does not return, so the remaining cases still run; FAIL would end the
            // test here.
            ADD_FAILURE() << caso.Nome;
        } catch (const EErroContaPagar& e) {
            EXPECT_EQ(e.Message(), esperada) << caso.Nome;
        }
    }
}

TEST_F(ContaPagarTest, CargaDeUmDocumentoQueNaoExiste) {
    auto conta = TContaPagar::Create(TOrigem::Nenhuma);
    try {
        conta->Load(77);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Conta a Pagar não encontrada (IdDocumento: 77)!!!");
    }
}

TEST_F(ContaPagarTest, OrigemGravadaEmMinusculasCarregaComoImportacao) {
    auto conta = NovaConta();
    conta->Save();
    // Puts the code in lower case directly in the table, since Save itself writes "IMP". Load must
    // recognise it as the same origin.
    Executa("UPDATE TPagDocumento SET Origem = 'imp' WHERE IdDocumento = ?", {conta->IdDocumento});
    auto lida = TContaPagar::Create(TOrigem::Nenhuma);
    lida->Load(conta->IdDocumento);
    EXPECT_EQ(lida->Origem, TOrigem::Importacao);
}

// A repeated document is one with the same text and the same supplier. ExisteDocumento can be
// asked at any time, but Save refuses the repetition only while the parameter is on.
TEST_F(ContaPagarTest, DocumentoRepetidoDoFornecedorSoComOParametroLigado) {
    NovaConta()->Save();
    EXPECT_TRUE(TContaPagar::ExisteDocumento(3, "NF 123"));
    // The quotes are part of the value being compared, so this text equals no stored document.
    EXPECT_FALSE(TContaPagar::ExisteDocumento(3, "NF 123' OR '1'='1"));
    EXPECT_FALSE(TContaPagar::ExisteDocumento(4, "NF 123"));

    NovaConta()->Save();  // off: a second one is written
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TPagDocumento WHERE Documento = 'NF 123'"), 2);

    // The parameter takes effect on the next Save, without rebuilding the services. The two rows
    // already written are left as they are.
    GravaParametro(TParametroEnum::PagChecaDuplicidadeDeDocumento, true);
    try {
        NovaConta()->Save();
        ADD_FAILURE();
    } catch (const EErroContaPagar& e) {
        EXPECT_EQ(e.Message(), "Não foi possível gravar a Conta a Pagar!!! \r\n"
                               "Já existe Conta a Pagar gravada para o Documento \"NF 123\"");
    }
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TPagDocumento WHERE Documento = 'NF 123'"), 2);
}

// A supplier with a negative credit balance blocks the payable for the origin Importacao but not
// for NotaEntrada. Any change to this check has to keep that exception.
TEST_F(ContaPagarTest, SaldoDeCreditoNegativoDoFornecedorAbortaForaDasNotasDeEntrada) {
    Executa("UPDATE TPagFornecedor SET CreditoSaldo = -1 WHERE IdFornecedor = 3");
    try {
        NovaConta()->Save();
        ADD_FAILURE();
    } catch (const EErroContaPagar& e) {
        EXPECT_EQ(e.Message(), "Operação abortada !!!\r\nSaldo em crédito do fornecedor insuficiente.");
    }
    EXPECT_NO_THROW(NovaConta(TOrigem::NotaEntrada)->Save());
}

TEST_F(ContaPagarTest, FornecedorQueNaoExisteImpedeAGravacao) {
    auto conta = NovaConta();
    conta->IdFornecedor = 99;
    try {
        conta->Save();
        ADD_FAILURE();
    } catch (const EErroContaPagar& e) {
        // Only the start of the message is compared, as more text may follow the supplier's id.
        EXPECT_EQ(e.Message().rfind("Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 99", 0), 0u)
            << e.Message();
    }
    // No document row may be left behind by the refused Save.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TPagDocumento"), 0);
}

// Three situations are covered: marked with an amount pending, not marked, and marked with nothing
// pending. Only the first is cancelled.
TEST_F(ContaPagarTest, CancelaSoAsMarcadasComValorPendente) {
    auto conta = NovaConta();
    conta->Save();
    Executa("UPDATE TPagParcela SET ValorPendente = 0 WHERE IdDocumento = ? AND Parcela = 3", {conta->IdDocumento});
    auto lida = TContaPagar::Create(TOrigem::Nenhuma);
    lida->Load(conta->IdDocumento);
    // Indexes 0 and 2 are instalments 1 and 3.
    for (int i : {0, 2}) {
        lida->Parcelas().GetParcela(i).Marcada = true;
    }
    lida->CancelaParcelasMarcadas();
    // Each item is the number, the cancelled flag and the pending amount. "1S0" shows that
    // cancelling also clears the amount, and "3N0" that the third was skipped despite its mark.
    EXPECT_EQ(Valor("SELECT LIST(Parcela || Cancelado || CAST(ValorPendente AS INTEGER), ',') FROM "
                    "(SELECT * FROM TPagParcela WHERE IdDocumento = ? ORDER BY Parcela)",
                    {conta->IdDocumento})
                  .AsString(),
              "1S0,2N100,3N0");
}

TEST_F(ContaPagarTest, TipoDeDespesaEValorPendente) {
    auto conta = NovaConta();
    conta->SetIdTipoDespesa(1);
    EXPECT_EQ(conta->TipoDespesa().Descricao, "DESPESAS");
    // The expense type is looked up when the id is set, so an unknown id raises here and not at
    // Save.
    EXPECT_THROW(conta->SetIdTipoDespesa(42), ERecordNotFound);
    // Valor - Pago to two decimals, an exact half to the even neighbour.
    struct Caso {
        // Whole numbers of ten-thousandths keep the halves exact; 100.005 as a double would not be
        // precisely half-way. 1000055 less 400000 is 600055, or 60.0055, which rounds to 60.01.
        int64_t Valor, Pago, Pendente;  // ten-thousandths
    } casos[] = {
        {1000055, 400000, 600100},   // 60.0055 -> 60.01
        {1000050, 0, 1000000},       // 100.005 -> 100.00 (away from zero would give 100.01)
        {1000150, 0, 1000200},       // 100.015 -> 100.02
        {1000250, 0, 1000200},       // 100.025 -> 100.02
        {1000049, 0, 1000000},       // below the half
        {0, 1000050, -1000000},      // -100.005 -> -100.00
        {0, 1000150, -1000200},      // -100.015 -> -100.02
    };
    for (const Caso& c : casos) {
        conta->Valor = Currency::FromScaled(c.Valor);
        conta->Pago = Currency::FromScaled(c.Pago);
        EXPECT_EQ(conta->GetValorPendente(), Currency::FromScaled(c.Pendente)) << c.Valor << " - " << c.Pago;
    }
}

// Saving a payable tied to a collaborator also writes entries to TColLancamento. The parameter
// chooses between one entry for the whole value and one for each part, and the origin decides
// whether there are entries at all.
TEST_F(ContaPagarTest, LancamentosDoColaborador) {
    ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome, IdCidade) VALUES (8, 'JOÃO FUNCIONÁRIO', 3998)");
    struct Caso {
        TOrigem Origem;
        bool Unico;
        // In the first case the 50 paid at once comes first, followed by the two instalments, each
        // with its number before the complement. The single entry has the full 300 and the bare
        // complement.
        std::string Esperado;  // VALOR:COMPLEMENTO of each entry
    } casos[] = {
        {TOrigem::Pagar, false,
         "50:Valor pago a vista / VALE|100:Parcela 01/02 VALE|100:Parcela 02/02 VALE"},
        {TOrigem::Registro, true, "300:VALE"},
        {TOrigem::Importacao, false, ""},  // not an origin of collaborator entries
    };
    for (const Caso& caso : casos) {
        // Set on every pass, because the value written by the previous case would otherwise still
        // apply.
        GravaParametro(TParametroEnum::PagLancamentoUnicoColaborador, caso.Unico);
        auto conta = NovaConta(caso.Origem, 2);
        conta->Valor = Currency(300);
        conta->Pago = Currency(50);
        conta->IdColaborador = 8;
        conta->Complemento = "VALE";
        conta->Save();
        EXPECT_EQ(Valor("SELECT LIST(CAST(VALOR AS INTEGER) || ':' || COMPLEMENTO, '|') FROM (SELECT * FROM "
                        "TColLancamento WHERE IdPagDocumento = ? ORDER BY IdLancamento)",
                        {conta->IdDocumento})
                      .AsString(),
                  caso.Esperado)
            << UContaPagar::TextoDeOrigem(caso.Origem);
    }
}

// Without a list there is no total to show, so the text is "002" and not the "002/003" form of an
// instalment in a list.
TEST(ParcelaAPagar, ToStringForaDeUmaLista) {
    auto parcela = TParcelaAPagar::Create();
    parcela->Parcela = 2;
    EXPECT_EQ(parcela->ToString(), "002");
}

}  // namespace
