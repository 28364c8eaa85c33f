/*
 * Tests the import of receivables, payables and cheques into a target database: the clean-up, the
 * creation of reader records, the refusal of rows and the reading of balances. Small reader
 * classes fill a record from a source row; a routine is created with such a class and a
 * connection, and ImportarRegistro takes the row through to the tables. A refusal comes out as
 * ERegistroRecusado, whose text is compared in full. Balances take two steps: Saldo turns a column
 * value into an optional amount, and AplicaSaldo puts it on the instalment.
 */
#include "converter/engine/UContaReceberVorn.h"

#include "converter/engine/UChequeVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Readers of a one-column source row "ID": the client's or supplier's id.
class TReceberTeste : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TReceberTeste, UContaReceberVorn::TContaReceber)
public:
    // Only the client id comes from the row; the rest is fixed, so a refusal can be put down to
    // that id. The one instalment carries the full value of 100.
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdCliente = ds.FieldByName("ID").AsInteger();
        Documento = "NF 1";
        Emissao = SysUtils::EncodeDate(2026, 3, 1);
        Valor = Currency(100);
        AdicionaParcela(TParcelaReceber::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 1), Currency(100)));
    }
};

class TPagarTeste : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TPagarTeste, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdFornecedor = ds.FieldByName("ID").AsInteger();
        Documento = "DUP 1";
        Emissao = SysUtils::EncodeDate(2026, 3, 1);
        Valor = Currency(100);
        AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 1), Currency(100)));
    }
};

// The holder's name is fixed because the refusal text opens with it: client 42 gives "Cheque: JOSÉ
// DA SILVA", where a receivable opens with the id.
class TChequeTeste : public UChequeVorn::TCheque {
    DOV_ACTIVE_RECORD(TChequeTeste, UChequeVorn::TCheque)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        Numero = "000101";
        Banco = "001";
        Agencia = "1234";
        Conta = "55667";
        Emissao = SysUtils::EncodeDate(2026, 3, 1);
        SetVencimento(SysUtils::EncodeDate(2026, 4, 1));
        Valor = 250.5;
        Origem = "IMP";
        TitularCheque.IdCliente = ds.FieldByName("ID").AsInteger();
        TitularCheque.Titular = "JOSÉ DA SILVA";
        TitularCheque.CpfCnpj = "52998224725";
    }
};

class ContaReceberVornTest : public ::testing::Test {
protected:
    int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
    void Executa(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// Every table holds a row that refers to the ones emptied after it; the
// settlement triggers run on the way.
TEST_F(ContaReceberVornTest, TheCleanUpEmptiesEveryTableInItsOrderAndRestartsBothIds) {
    // Person 900 is the client of the document and of the debit, and also the acquirer, so the
    // rows below hang together: document 40, its instalment 70, settlement 5 of that instalment
    // and a debit pointing at 70.
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (900, 'ADQUIRENTE')");
    Executa("INSERT INTO TRecDocumento (Empresa, IdDocumento, IdCliente, Valor) VALUES (1, 40, 900, 10)");
    Executa("INSERT INTO TRecParcela (Empresa, IdParcela, IdDocumento, Parcela, Valor) VALUES (1, 70, 40, 1, 10)");
    Executa("INSERT INTO TRecBaixa (Empresa, IdBaixa, ValorBaixado) VALUES (1, 5, 4)");
    Executa("INSERT INTO TRecBaixaParcela (Empresa, IdBaixa, IdParcela, ValorBaixado) VALUES (1, 5, 70, 4)");
    Executa("INSERT INTO TRecDebitoCliente (Empresa, IdDebito, IdCliente, IdParcela, Valor) VALUES (1, 1, 900, 70, 4)");
    Executa("INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (1, 900)");
    Executa("INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira) "
            "VALUES (1, 1, 900, 1)");
    // The generators stand at the ids used above, so a clean-up that emptied the tables but left
    // them alone would show below as 41 and 71.
    Executa("SET GENERATOR TRecDocumento_Gen TO 40");
    Executa("SET GENERATOR TRecParcela_Gen TO 70");

    auto rotina = TImportReceber::ClassInfo()->Cria(nullptr, UContaReceberVorn::TContaReceber::ClassInfo(),
                                                    &Db.Connection());
    rotina->Limpar();

    for (const char* tabela : {"TRecDebitoCliente", "TRecBaixaParcela", "TRecBaixa", "TRecParcela", "TRecDocumento",
                               "TFinAdquirente", "TFinBandeira_Adquirente"}) {
        EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM ") + tabela), 0) << tabela;
    }
    // GEN_ID adds the step and returns the new value, so 1 means that the clean-up had put the
    // generator back to 0. The query itself moves the generator.
    EXPECT_EQ(Valor("SELECT GEN_ID(TRecDocumento_Gen, 1) FROM RDB$DATABASE"), 1);
    EXPECT_EQ(Valor("SELECT GEN_ID(TRecParcela_Gen, 1) FROM RDB$DATABASE"), 1);
}

// A class that is not the routine's record is refused by name, for each of
// the three records made through their own construction.
TEST_F(ContaReceberVornTest, AReaderOfAnotherRecordIsRefusedByName) {
    struct Caso {
        std::function<void()> Cria;
        const char* Mensagem;
    };
    // UChequeVorn::TCheque and the global TCheque are different classes with the same name, so the
    // second message says that TCheque is no cheque reader. A null class is named as (nenhuma).
    const Caso casos[] = {
        {[] { UContaReceberVorn::TContaReceber::Cria(UChequeVorn::TCheque::ClassInfo(), nullptr); },
         "A classe TCheque não é um leitor de contas a receber"},
        {[] { UChequeVorn::TCheque::Cria(::TCheque::ClassInfo(), nullptr); },
         "A classe TCheque não é um leitor de cheques"},
        {[] { TContaPagarVorn::CreateOrigem(nullptr, nullptr); }, "A classe (nenhuma) não é um leitor de contas a pagar"},
    };
    for (const Caso& caso : casos) {
        try {
            caso.Cria();
            ADD_FAILURE() << "no failure for " << caso.Mensagem;
        } catch (const DovException& e) {
            EXPECT_EQ(std::string(e.what()), caso.Mensagem);
        }
    }
}

TEST_F(ContaReceberVornTest, APayableMadeForAReaderHasOriginPagAndKeepsTheSourceConnection) {
    auto* origem = reinterpret_cast<TSourceConnection*>(0x1);  // only kept, never used here
    auto conta = TContaPagarVorn::CreateOrigem(TContaPagarVorn::ClassInfo(), origem);
    EXPECT_EQ(conta->Origem, TContaPagar::TOrigem::Pagar);
    EXPECT_EQ(conta->ConexaoOrigem, origem);
}

// The client of a receivable or cheque and the supplier of a payable must be
// in the target: one that is not refuses the row with the message its
// record gives, and nothing of the row is written.
TEST_F(ContaReceberVornTest, ARowWhoseClientOrSupplierIsNotInTheTargetIsRefusedAndWritesNothing) {
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (7, 'JOSÉ DA SILVA')");
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, IdCidade) VALUES (10, 'ALFA DISTRIBUIDORA', 3998)");
    const std::string semFornecedor = "Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\n";
    struct Caso {
        TClasseRotina Rotina;
        TClasseLeitor Leitor;
        int Id;
        std::string Mensagem;  // "" when the row is written
        std::vector<const char*> Tabelas;
    };
    const std::vector<const char*> receber = {"TRecDocumento", "TRecParcela"};
    const std::vector<const char*> pagar = {"TPagDocumento", "TPagParcela", "TRegRegistro"};
    const std::vector<const char*> cheque = {"TRecCheque"};
    // Each routine tries an unknown id, then 0, then one inserted above. Id 0 is refused like any
    // other absent id, not taken to mean that there is no client or supplier.
    const Caso casos[] = {
        {TImportReceber::ClassInfo(), TReceberTeste::ClassInfo(), 42, "Cliente: 42 Mensagem: Cliente 42 não encontrado!",
         receber},
        {TImportReceber::ClassInfo(), TReceberTeste::ClassInfo(), 0, "Cliente: 0 Mensagem: Cliente 0 não encontrado!",
         receber},
        {TImportReceber::ClassInfo(), TReceberTeste::ClassInfo(), 7, "", receber},
        {TImportPagar::ClassInfo(), TPagarTeste::ClassInfo(), 424242,
         "Lancamento: 1 " + semFornecedor + "Fornecedor 424242 não encontrado !!!", pagar},
        {TImportPagar::ClassInfo(), TPagarTeste::ClassInfo(), 0,
         "Lancamento: 0 " + semFornecedor + "Fornecedor 0 não encontrado !!!", pagar},
        {TImportPagar::ClassInfo(), TPagarTeste::ClassInfo(), 10, "", pagar},
        {TImportCheque::ClassInfo(), TChequeTeste::ClassInfo(), 42,
         "Cheque: JOSÉ DA SILVA Mensagem: Cliente 42 não encontrado!", cheque},
        {TImportCheque::ClassInfo(), TChequeTeste::ClassInfo(), 0,
         "Cheque: JOSÉ DA SILVA Mensagem: Cliente 0 não encontrado!", cheque},
        {TImportCheque::ClassInfo(), TChequeTeste::ClassInfo(), 7, "", cheque},
    };
    TMemDataSet linha;
    std::vector<TFieldDef> defs(1);
    defs[0].Name = "ID";
    defs[0].DataType = TFieldType::ftInteger;
    linha.SetFieldDefs(defs);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.Rotina->Nome) + " " + std::to_string(caso.Id));
        // Emptied for each case, since a row left by an earlier case would make the count look as
        // if this one had written.
        for (const char* tabela : caso.Tabelas) {
            Executa(std::string("DELETE FROM ") + tabela);
        }
        linha.EmptyDataSet();
        linha.AppendRow({Variant(caso.Id)});
        linha.Open();
        auto rotina = caso.Rotina->Cria(nullptr, caso.Leitor, &Db.Connection());
        std::string mensagem;
        try {
            // Only ERegistroRecusado counts as a refusal; another exception type leaves the test
            // body and fails it. A row that is written keeps mensagem empty, which is what its
            // case expects.
            rotina->ImportarRegistro(linha);
        } catch (const ERegistroRecusado& e) {
            mensagem = e.what();
        }
        EXPECT_EQ(mensagem, caso.Mensagem);
        for (const char* tabela : caso.Tabelas) {
            // A written payable fills TPagDocumento and TPagParcela while TRegRegistro stays
            // empty, so that table expects no rows even when the row is accepted.
            const bool gravada = caso.Mensagem.empty() && std::string_view(tabela) != "TRegRegistro";
            EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM ") + tabela) > 0, gravada) << tabela;
        }
    }
}

// A source's balance settles what the source shows paid and nothing more:
// an empty one (NULL or blanks) leaves the whole value open, a balance of
// 0 settles it all, one above the value settles nothing.
TEST_F(ContaReceberVornTest, OnlyABalanceTheSourceGivesSettlesTheInstalment) {
    // Saldo is what the source says is still owed on an instalment of 100. Baixado is the part
    // paid, 100 less the balance as long as that lies between 0 and 100.
    struct Caso {
        const char* Nome;
        Variant Saldo;
        double Baixado;
        double Pendente;
        bool Quitada;
    };
    // A balance of 30 gives 70 paid and 30 pending, and the text 40 gives 60 and 40. At 150 the
    // paid part stays 0 instead of going to -50, and the pending value becomes 150, more than the
    // instalment's own value.
    const Caso casos[] = {
        {"NULL", Variant(), 0, 100, false},
        {"brancos", Variant(std::string("   ")), 0, 100, false},
        {"vazio", Variant(std::string()), 0, 100, false},
        {"parte paga", Variant(30.0), 70, 30, false},
        {"texto de um valor", Variant(std::string("40")), 60, 40, false},
        {"zero", Variant(0), 100, 0, true},
        {"acima do valor", Variant(150.0), 0, 150, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto parcela = TParcelaReceber::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 1), Currency(100));
        // An absent amount and 0 must stay distinct in this optional: 0 makes QuitadaNaOrigem
        // true, while an absent amount leaves all 100 pending.
        const std::optional<Currency> saldo = UContaReceberVorn::Saldo(caso.Saldo);
        UContaReceberVorn::AplicaSaldo(*parcela, saldo);
        EXPECT_EQ(parcela->ValorBaixado, Currency(caso.Baixado));
        EXPECT_EQ(parcela->ValorPendente, Currency(caso.Pendente));
        EXPECT_EQ(UContaReceberVorn::QuitadaNaOrigem(saldo), caso.Quitada);
    }
}

// A balance that is no amount refuses its row through the reader's map,
// which names the column and the value.
TEST_F(ContaReceberVornTest, ABalanceThatIsNoAmountRefusesTheRowNamingIt) {
    struct TLinha {
        std::optional<Currency> Saldo;
    };
    // Ties the column SALDO to the member with Saldo as its converter, so the text is turned into
    // an amount inside Aplica, where the column's name is known for the error.
    static const UMapaLeitura::TMapaLeitura<TLinha> mapa{
        UMapaLeitura::Campo("SALDO", &TLinha::Saldo, UContaReceberVorn::Saldo),
    };
    TMemDataSet ds;
    // A string column, so that text which is no number can reach the converter.
    ds.SetFieldDefs({{"SALDO", TFieldType::ftString, 20}});
    ds.AppendRow({Variant(std::string("doze reais"))});
    ds.Open();
    ds.First();
    TLinha linha;
    try {
        mapa.Aplica(linha, ds);
        ADD_FAILURE() << "the balance was read";
    } catch (const EConvertError& e) {
        const std::string mensagem = e.what();
        EXPECT_NE(mensagem.find("SALDO"), std::string::npos) << mensagem;
        EXPECT_NE(mensagem.find("doze reais"), std::string::npos) << mensagem;
    }
    // The member starts empty and the failed conversion must leave it so, with no half-read
    // balance on the row.
    EXPECT_FALSE(linha.Saldo);
}
