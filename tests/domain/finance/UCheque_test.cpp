// Cheques: due kind, the magnetic line, their rows and movements, and the
// lists receipts and payments write them through.
#include "domain/finance/UCheque.h"

#include "domain/finance/UFormaRegistro.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SetVencimento derives Tipo from the date: later than today gives "P", today or earlier gives
// "V". The date itself is kept as given, so the case of 30.5 days must come back with its half
// day.
TEST(Cheque, TheDueDateDecidesBetweenCashAndPostDated) {
    // Today at midnight, without a time of day, so the case with this very value lies exactly on
    // the boundary and counts as "V".
    const double hoje = double(SysUtils::Date());
    struct Caso {
        double vencimento;
        const char* tipo;
    };
    const Caso casos[] = {{hoje + 1, "P"}, {hoje, "V"}, {hoje - 1, "V"}, {hoje + 30.5, "P"}};
    for (const Caso& caso : casos) {
        auto cheque = TCheque::Create();
        cheque->SetVencimento(TDateTime(caso.vencimento));
        EXPECT_EQ(cheque->Tipo, caso.tipo) << caso.vencimento - hoje;
        EXPECT_EQ(double(cheque->Vencimento), caso.vencimento);
    }
}

TEST(Cheque, TheMagneticLineFillsTheBankFields) {
    auto cheque = TCheque::Create();
    // Spaces are trimmed at both ends only; the one inside the line stays.
    cheque->SetCMC7("  34115757001000001580000210469 3 ");
    EXPECT_EQ(cheque->CMC7, "34115757001000001580000210469 3") << "trimmed";
    // Counted from 1, the bank is characters 1 to 3, the agency 4 to 7, the clearing code 9 to 11,
    // the number 12 to 17 and the account 20 to 29. The characters between those ranges and the
    // last one go into no field checked here.
    cheque->SetCMC7(" 341157570010000015800002104693 ");
    EXPECT_EQ(cheque->CMC7, "341157570010000015800002104693");
    EXPECT_EQ(cheque->Banco, "341");
    EXPECT_EQ(cheque->Agencia, "1575");
    EXPECT_EQ(cheque->Comp, "001");
    EXPECT_EQ(cheque->Numero, "000001");
    EXPECT_EQ(cheque->Conta, "0000210469");

    // A blank line empties CMC7 but leaves the fields decoded earlier, so the bank is still 341.
    cheque->SetCMC7("   ");
    EXPECT_EQ(cheque->CMC7, "");
    EXPECT_EQ(cheque->Banco, "341") << "an empty line decodes nothing";
}

TEST(Cheque, ToStringShowsTheAmountWithTwoDecimals) {
    auto cheque = TCheque::Create();
    cheque->Numero = "000123";
    cheque->Banco = "341";
    cheque->Agencia = "1575";
    cheque->Conta = "21046";
    cheque->Valor = 1234.5;
    // The decimal separator comes from the regional settings, so the expected text is built with
    // it instead of a fixed comma or point.
    const std::string valor = std::string("1234") + SysUtils::FormatSettings.DecimalSeparator + "50";
    EXPECT_EQ(cheque->ToString(), "Cheque Nº \"000123\" Banco \"341\" Ag \"1575\" Conta \"21046\" Valor " + valor);
    cheque->Valor = 0.005;
    // Takes the last word of the text and checks its length alone: half a cent may round to 0.00
    // or 0.01, and both have four characters.
    EXPECT_EQ(cheque->ToString().substr(cheque->ToString().rfind(' ') + 1).size(), 4u) << "two decimals";
}

// The list splits its total by the Tipo of its cheques, 100 in cash and 50 post-dated for 150 in
// all. Tipo is set directly here, so no due date is involved. Clear has to reset the totals
// together with the items.
TEST(Cheques, TotalsByDueKind) {
    auto cheques = TCheques::Create();
    auto vista = TCheque::Create();
    vista->Tipo = "V";
    vista->Valor = 100;
    auto prazo = TCheque::Create();
    prazo->Tipo = "P";
    prazo->Valor = 50;
    // The list takes ownership, so the local pointer is empty after the move.
    cheques->Adiciona(std::move(vista));
    cheques->Adiciona(std::move(prazo));
    EXPECT_EQ(cheques->Total, Currency(150));
    EXPECT_EQ(cheques->TotalAVista, Currency(100));
    EXPECT_EQ(cheques->TotalAPrazo, Currency(50));

    auto copia = TCheques::Create();
    copia->Assign(cheques.get());
    EXPECT_EQ(copia->Count(), 2);
    EXPECT_EQ(copia->TotalAPrazo, Currency(50));
    EXPECT_EQ(copia->GetCheque(0).Tipo, "V");

    cheques->Clear();
    EXPECT_EQ(cheques->Total, Currency());
    EXPECT_EQ(cheques->TotalAVista, Currency());
}

// Adds to the shared bank fixture a counting helper and a ready-made cheque. The tests save
// cheques, then read the cheque, form and movement tables directly to see what was written.
class ChequeDbTest : public BancosTest {
protected:
    // Takes everything that follows FROM, so callers can pass a join and a WHERE clause along with
    // the table.
    int Count(const std::string& sql) { return Value("SELECT COUNT(*) FROM " + sql); }
    // Builds an unsaved cheque whose Tipo comes from the due date: 30 days ahead for "P", today
    // for anything else. All cheques share one magnetic line, so the tests tell them apart by
    // amount. Origem is left for the test or the list to fill.
    std::unique_ptr<TCheque> Novo(const char* tipo, double valor) {
        auto cheque = TCheque::Create();
        cheque->SetCMC7("341157570010000015800002104693");
        cheque->SetVencimento(TDateTime(double(SysUtils::Date()) + (std::string(tipo) == "P" ? 30 : 0)));
        cheque->Valor = valor;
        cheque->TitularCheque.Titular = "MARIA";
        // Document and telephone are given with punctuation to show that the stored columns hold
        // digits alone: "123.456.789-09" becomes 12345678909.
        cheque->TitularCheque.CpfCnpj = "123.456.789-09";
        cheque->TitularCheque.Telefone = "(65) 3322-1100";
        cheque->TitularCheque.RGIE = "123";
        return cheque;
    }
};

// Inserting a typed-in cheque also writes its entry movement, and the two rows depend on each
// other: the movement names the cheque, while the cheque takes its place and its last movement id
// from the movement. An edit must leave that history untouched.
TEST_F(ChequeDbTest, ATypedInChequeWritesItsEntryMovementOnceAndReadsBack) {
    auto cheque = Novo("P", 250.75);
    cheque->Origem = "DIG";
    cheque->Terceiro = true;
    // Differs from the day the test runs, so a movement dated by the clock would not match.
    cheque->Emissao = SysUtils::EncodeDate(2026, 11, 3);
    cheque->Save();
    ASSERT_GT(cheque->IdCheque, 0);
    // Restricts the checks below to this cheque, in both the cheque table and the movement table.
    const std::string onde = " WHERE Empresa = 1 AND IdCheque = " + std::to_string(cheque->IdCheque);
    EXPECT_EQ(Count("TRecChequeMovimento" + onde), 1);
    EXPECT_EQ(Value("SELECT IdMovimentoTipo FROM TRecChequeMovimento" + onde), 14);
    EXPECT_EQ(Text("SELECT Historico FROM TRecChequeMovimento" + onde), "Entrada de cheque através de digitação");
    EXPECT_EQ(Text("SELECT Usuario FROM TRecChequeMovimento" + onde), "IMPORTACAO");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecChequeMovimento" + onde + " AND CAST(DataMovimento AS DATE) = '2026-11-03'"), 1)
        << "dated at the issue";
    EXPECT_EQ(Value("SELECT Localizacao FROM TRecCheque" + onde), 2) << "where the entry movement's kind takes it";
    EXPECT_EQ(Value("SELECT IdUltimoMovimento FROM TRecCheque" + onde),
              Value("SELECT IdMovimento FROM TRecChequeMovimento" + onde));
    EXPECT_EQ(Text("SELECT CpfCnpj FROM TRecCheque" + onde), "12345678909");
    EXPECT_EQ(Text("SELECT Telefone FROM TRecCheque" + onde), "6533221100");
    EXPECT_EQ(Text("SELECT Terceiro FROM TRecCheque" + onde), "S");

    auto editado = TCheque::Localiza(cheque->IdCheque);
    // Localiza hands the cheque back in rsInserting, so without this line Save would take it for a
    // new cheque and not update the stored row.
    editado->State = rsEditing;
    editado->Valor = 260;
    editado->Save();
    EXPECT_EQ(Count("TRecChequeMovimento" + onde), 1) << "an edit writes no movement";
    EXPECT_EQ(Count("TRecCheque WHERE Empresa = 1"), 1);

    // Loaded again into a new object, so the values checked come from the database and not from
    // the object just saved.
    auto lido = TCheque::Localiza(cheque->IdCheque);
    EXPECT_DOUBLE_EQ(lido->Valor, 260);
    EXPECT_EQ(lido->Banco, "341");
    EXPECT_EQ(lido->Conta, "0000210469");
    EXPECT_EQ(lido->Tipo, "P");
    EXPECT_TRUE(lido->Terceiro);
    EXPECT_EQ(lido->TitularCheque.Titular, "MARIA");
    EXPECT_EQ(lido->TitularCheque.RGIE, "") << "written, not loaded";
    EXPECT_EQ(lido->Localizacao, 2);
    EXPECT_GT(lido->IdUltimoMovimento, 0);
    EXPECT_EQ(lido->State, rsInserting) << "Load leaves the state alone";
}

TEST_F(ChequeDbTest, AnImportedChequeWritesNoMovement) {
    auto cheque = Novo("V", 10);
    // The origin decides whether an insert writes the entry movement: "DIG" does in the tests
    // around this one, this text does not.
    cheque->Origem = "Importação";
    cheque->Save();
    EXPECT_EQ(Count("TRecChequeMovimento"), 0);
}

TEST_F(ChequeDbTest, MissingChequesAndMovementKinds) {
    try {
        // A missing cheque raises an error that names the id, unlike TCentroCusto::Localiza, which
        // returns null. An id of 0 is let through below and leaves the object empty.
        TCheque::Localiza(77);
        FAIL() << "no error";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Cheque não encontrado !!! (Id: 77)");
    }
    auto vazio = TCheque::Create();
    vazio->Load(0);
    EXPECT_EQ(vazio->IdCheque, 0);
    try {
        // The movement kind is looked up on creation, so an unknown one fails here and not at the
        // save. Kind 0 means none: the movement is created and Tipo() is null.
        TMovimentoCheque::Create(99);
        FAIL() << "no error";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Tipo de movimento 99 não encontrado.");
    }
    EXPECT_EQ(TMovimentoCheque::Create(0)->Tipo(), nullptr);
    // The history text is filled in from the movement kind, so a caller that sets none still gets
    // a readable entry.
    EXPECT_EQ(TMovimentoCheque::Create(35)->Historico, "Cancelamento de sangria");
    EXPECT_EQ(TMovimentoCheque::Create(15)->Tipo()->Descricao, "Transferência de cheque para caixa de trabalho");
}

TEST_F(ChequeDbTest, DeletingAChequeTakesItsMovements) {
    auto cheque = Novo("V", 10);
    cheque->Origem = "DIG";
    cheque->Save();
    auto outro = Novo("V", 20);
    outro->Origem = "DIG";
    outro->Save();
    // Removes the cheque and its entry movement. The second cheque keeps both of its rows, so each
    // table is left with one.
    cheque->ExcluiComMovimentos();
    EXPECT_EQ(Count("TRecCheque"), 1);
    EXPECT_EQ(Count("TRecChequeMovimento"), 1);
}

// GravaCheques writes three linked rows per cheque: a form, the cheque pointing to that form, and
// a movement. The values set on the list, such as record, period, client and origin, are passed on
// to those rows, so they have to be filled in before the call.
TEST_F(ChequeDbTest, ReceivedChequesBecomeFormsNewRowsAndMovements) {
    auto recebidos = TChequesRecebidos::Create();
    recebidos->IdRegistro = 300;
    recebidos->IdPeriodo = 4;
    recebidos->IdCliente = 12;
    recebidos->IdMovimentoTipo = 15;
    recebidos->Historico = "Recebimento de cheque";
    recebidos->DescricaoForma = "Recebimento";
    recebidos->Origem = "BXR";
    // Zero stands for no date given, in which case the movements are dated today.
    recebidos->DataMovimento = TDateTime(0);
    recebidos->Adiciona(Novo("V", 100));
    recebidos->Adiciona(Novo("P", 50));
    EXPECT_EQ(recebidos->Total, Currency(150));
    recebidos->GravaCheques();

    // Both cheques share form type 2 and are told apart by TipoValor, 3 for cash and 4 for
    // post-dated. The description joins DescricaoForma with a text for the due kind.
    EXPECT_EQ(Count("TRegRegistroForma WHERE IdRegistro = 300 AND TipoForma = 2"), 2);
    EXPECT_EQ(Text("SELECT Descricao FROM TRegRegistroForma WHERE TipoValor = 3"), "Recebimento com cheque a vista");
    EXPECT_EQ(Text("SELECT Descricao FROM TRegRegistroForma WHERE TipoValor = 4"), "Recebimento com cheque a prazo");
    EXPECT_EQ(Value("SELECT CAST(Valor AS INTEGER) FROM TRegRegistroForma WHERE TipoValor = 4"), 50);
    EXPECT_EQ(Count("TRecCheque WHERE IdRegistro = 300 AND IdPeriodo = 4 AND IdCliente = 12 AND Origem = 'BXR'"), 2);
    EXPECT_EQ(Count("TRecCheque c JOIN TRegRegistroForma f ON f.Empresa = c.Empresa AND "
                    "f.IdRegistroForma = c.IdRegistroForma WHERE c.IdRegistro = 300"),
              2)
        << "each cheque points to its form";
    // A previous place of -1 marks a cheque that was nowhere before; 0 would not do, because it is
    // a real place, the cash register.
    EXPECT_EQ(Count("TRecChequeMovimento WHERE IdRegistro = 300 AND IdMovimentoTipo = 15 AND "
                    "Historico = 'Recebimento de cheque' AND LocalizacaoAnterior = -1"),
              2);
    EXPECT_EQ(Count("TRecChequeMovimento WHERE IdRegistro = 300 AND CAST(DataMovimento AS DATE) = CURRENT_DATE"), 2)
        << "a list without a date dates the movements now";

    auto lidos = TChequesRecebidos::Create();
    lidos->Carrega(300);
    ASSERT_EQ(lidos->Count(), 2);
    // The total is not set by hand: loading the two cheques of 100 and 50 brings it back to 150.
    EXPECT_EQ(lidos->Total, Currency(150));

    auto copia = TChequesRecebidos::Create();
    copia->Assign(recebidos.get());
    EXPECT_EQ(copia->Count(), 2);
    EXPECT_EQ(copia->IdRegistro, 300);
    EXPECT_EQ(copia->DescricaoForma, "Recebimento");

    int vistos = 0;
    IObjectEnumeratorPtr doRegistro = TCheques::CarregaDoRegistro(300);
    // MoveNext comes before the first item too, so the loop body runs once per cheque.
    while (doRegistro->MoveNext()) {
        ++vistos;
    }
    EXPECT_EQ(vistos, 2);
}

// Cheques handed over in a payment are kept in three lists by the place they were in. Grava writes
// a form with a negative amount for each one, and the form type depends on that place: 0 gives 2,
// 1 gives 12 and 2 gives 9.
TEST_F(ChequeDbTest, ChequesGivenAwayAreNegativeFormsByTheirFormerPlace) {
    // Three cheques that came in through record 400, each now somewhere
    // else: the movement of record 500 records where each was.
    auto recebidos = TChequesRecebidos::Create();
    recebidos->IdRegistro = 400;
    recebidos->IdMovimentoTipo = 15;  // to the cash register (0)
    recebidos->DescricaoForma = "Recebimento";
    // The amounts 10, 20 and 40 all differ, so they identify the cheques in the queries below, and
    // a total of 70 needs all three.
    recebidos->Adiciona(Novo("V", 10));
    recebidos->Adiciona(Novo("P", 20));
    recebidos->Adiciona(Novo("V", 40));
    recebidos->GravaCheques();
    // Moves two cheques by a direct update, without a movement. The cheque of 10 stays at place 0,
    // where the receipt put it.
    Exec("UPDATE TRecCheque SET Localizacao = 1 WHERE Valor = 20");
    Exec("UPDATE TRecCheque SET Localizacao = 2 WHERE Valor = 40");

    TChequesUtilizados utilizados;
    for (int i = 0; i < 3; ++i) {
        IQueryPtr q = NewQuery();
        // Ordering by amount ties the row to the loop index: row 0 is the 10 at place 0, row 1 the
        // 20 at place 1 and row 2 the 40 at place 2. Without the order a cheque could end up in
        // the wrong list.
        q->SQL().SetText("SELECT IdCheque, Localizacao FROM TRecCheque ORDER BY Valor");
        q->Open();
        // Skips i rows, since Open already stands on the first one.
        for (int k = 0; k < i; ++k) {
            q->Next();
        }
        auto cheque = TCheque::Localiza(q->FieldByName("IdCheque").AsInteger());
        // Picks the list by index, which equals the place of the cheque thanks to the order of the
        // query.
        TCheques& lista = *(i == 0 ? utilizados.ChequesLocalizacao0 : i == 1 ? utilizados.ChequesLocalizacao1
                                                                                : utilizados.ChequesLocalizacao2);
        lista.Adiciona(std::move(cheque));
    }
    utilizados.IdRegistro = 500;
    utilizados.IdMovimentoTipo = 34;
    utilizados.Historico = "Pagamento com cheque";
    utilizados.DescricaoForma = "Pagamento";
    EXPECT_EQ(utilizados.GetTotal(), Currency(70));
    utilizados.Grava();

    EXPECT_EQ(Count("TRegRegistroForma WHERE IdRegistro = 500"), 3);
    // Money going out is stored as a negative form, here -10, while the amount in the cheque
    // itself stays positive.
    EXPECT_EQ(Value("SELECT CAST(Valor AS INTEGER) FROM TRegRegistroForma WHERE IdRegistro = 500 AND TipoForma = 2"), -10);
    EXPECT_EQ(Value("SELECT CAST(Valor AS INTEGER) FROM TRegRegistroForma WHERE IdRegistro = 500 AND TipoForma = 12"), -20);
    EXPECT_EQ(Value("SELECT CAST(Valor AS INTEGER) FROM TRegRegistroForma WHERE IdRegistro = 500 AND TipoForma = 9"), -40);
    // The cheque of 20 was created as post-dated, so its form says so; the due kind and the place
    // are independent of each other.
    EXPECT_EQ(Text("SELECT Descricao FROM TRegRegistroForma WHERE IdRegistro = 500 AND TipoForma = 12"),
              "Pagamento com cheque a prazo");
    // These forms carry the id of their cheque, so the join has to find all three.
    EXPECT_EQ(Count("TRegRegistroForma f JOIN TRecCheque c ON c.Empresa = f.Empresa AND c.IdCheque = f.IdCheque "
                    "WHERE f.IdRegistro = 500"),
              3);
    EXPECT_EQ(Count("TRecChequeMovimento m JOIN TRegRegistroForma f ON f.Empresa = m.Empresa AND "
                    "f.IdRegistroForma = m.IdRegistroForma WHERE m.IdRegistro = 500 AND m.IdCheque = f.IdCheque"),
              3)
        << "each movement points to its own form";

    TChequesUtilizados lidos;
    // Loading sorts the cheques back into the lists of their former places, and the amounts are
    // positive again: 20 where the form holds -20.
    lidos.Carrega(500);
    EXPECT_EQ(lidos.ChequesLocalizacao0->Count(), 1);
    EXPECT_EQ(lidos.ChequesLocalizacao1->Count(), 1);
    EXPECT_EQ(lidos.ChequesLocalizacao2->Count(), 1);
    EXPECT_DOUBLE_EQ(lidos.ChequesLocalizacao1->GetCheque(0).Valor, 20);
    EXPECT_EQ(lidos.GetTotal(), Currency(70));
    lidos.Limpa();
    EXPECT_EQ(lidos.GetTotal(), Currency());

    // A movement of record 600 whose cheque 8888 does not exist. Carrega must raise the error
    // instead of skipping the cheque, which would give a total that is too low without notice.
    Exec("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdCheque, IdRegistro) VALUES (1, 9999, 8888, 600)");
    TChequesUtilizados faltando;
    EXPECT_THROW(faltando.Carrega(600), ERecordNotFound);
}

TEST_F(ChequeDbTest, TheHolderFromAClient) {
    auto cliente = TCliente::CreateComDocumento("JOSE DA SILVA", "123.456.789-09");
    cliente->RG.Numero = "998877";
    // Just the cell phone is filled in at first, so the holder's telephone has to fall back on it.
    cliente->Endereco().Celular = "65999990000";
    auto cheque = TCheque::Create();
    cheque->SetTitular(*cliente);
    EXPECT_EQ(cheque->TitularCheque.Titular, "JOSE DA SILVA");
    EXPECT_EQ(cheque->TitularCheque.CpfCnpj, "12345678909");
    EXPECT_EQ(cheque->TitularCheque.RGIE, "998877");
    EXPECT_EQ(cheque->TitularCheque.Telefone, "65999990000") << "the cell phone when there is no telephone";
    cliente->Endereco().Telefone = "6533221100";
    // The holder is a copy taken at the time of the call, so a change in the client shows up only
    // after another call. With both numbers present, the telephone wins over the cell phone.
    cheque->SetTitular(*cliente);
    EXPECT_EQ(cheque->TitularCheque.Telefone, "6533221100");
}

// Nothing is saved here: the ids are set by hand and the copy is made in memory. Id, record and
// place go along with the bank fields and the due kind, so the copy stands for the same cheque,
// while the holder's RGIE is left behind.
TEST_F(ChequeDbTest, AssignCopiesTheChequeThroughItsSetters) {
    auto origem = Novo("P", 75);
    origem->IdCheque = 5;
    origem->IdRegistro = 6;
    origem->Origem = "DIG";
    origem->Localizacao = 2;
    auto destino = TCheque::Create();
    destino->Assign(*origem);
    EXPECT_EQ(destino->IdCheque, 5);
    EXPECT_EQ(destino->IdRegistro, 6);
    EXPECT_EQ(destino->CMC7, origem->CMC7);
    EXPECT_EQ(destino->Banco, "341");
    EXPECT_EQ(destino->Tipo, "P");
    EXPECT_DOUBLE_EQ(destino->Valor, 75);
    EXPECT_EQ(destino->Localizacao, 2);
    EXPECT_EQ(destino->TitularCheque.Titular, "MARIA");
    EXPECT_EQ(destino->TitularCheque.RGIE, "") << "not copied";
}

}  // namespace
