// Rental contracts: days and periods, prices by period and billing kind,
// saving, loading and cancelling, and the description of a rented asset.
#include "domain/orders/ULocacao.h"
#include "domain/orders/UPedidoVenda.h"

#include "foundation/DovFirebird.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// Every date in the suite falls in 2026, and in March unless a month is given, so Dia(7) reads as
// the 7th of March.
TDateTime Dia(int dia, int mes = 3) { return SysUtils::EncodeDate(2026, mes, dia); }

// Both ends of a contract count as days, so the same start and end date gives 1 day. Each case
// sits on or near a boundary between periods: Periodo is the index 0 to 5, and Forma is the
// shortest length in days of that period, 1, 3, 7, 10, 15 or 30. Forma is also the key under which
// prices are stored.
TEST(LocacaoPeriodos, TheDaysOfAContractSelectItsPeriod) {
    struct Caso {
        TDateTime Inicio, Termino;
        int Dias;
        uint8_t Periodo;
        int Forma;
    };
    // Columns are start, end, days, Periodo and Forma. Nine days still fall in the 7-day period
    // and ten start the next one. The 62 days are 31 of March, 30 of April and the 1st of May;
    // anything from 30 days up stays in the last period.
    const Caso casos[] = {
        {Dia(10), Dia(10), 1, 0, 1},  {Dia(1), Dia(2), 2, 0, 1},   {Dia(1), Dia(3), 3, 1, 3},
        {Dia(1), Dia(6), 6, 1, 3},    {Dia(1), Dia(7), 7, 2, 7},   {Dia(1), Dia(9), 9, 2, 7},
        {Dia(1), Dia(10), 10, 3, 10}, {Dia(1), Dia(14), 14, 3, 10}, {Dia(1), Dia(15), 15, 4, 15},
        {Dia(1), Dia(29), 29, 4, 15}, {Dia(1), Dia(30), 30, 5, 30}, {Dia(1), Dia(1, 5), 62, 5, 30},
        {Dia(7), Dia(1), 7, 2, 7},  // reversed dates count the same days
    };
    for (const Caso& c : casos) {
        auto locacao = TLocacao::Create();
        locacao->dt_Inicio = c.Inicio;
        locacao->dt_Termino = c.Termino;
        EXPECT_EQ(locacao->QtdeDiarias(), c.Dias) << c.Dias;
        EXPECT_EQ(locacao->Periodo(), c.Periodo) << c.Dias;
        EXPECT_EQ(locacao->Forma(), c.Forma) << c.Dias;
    }
}

// Each test gets a new fixture, so the assets and prices that SetUp inserts are there before the
// test body and a test adds only the rows it needs itself.
class LocacaoTest : public ::testing::Test {
protected:
    // Members are built in the order declared and destroyed in reverse, so the database exists
    // before the services start and outlives them. Keep this order.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;

    void SetUp() override {
        // A vehicle (20) and a machine (21); the machine has no 10-day price.
        ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (20, 'FIORINO', 1, 'S')");
        ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) "
                "VALUES (21, 'BETONEIRA 400L', 3, 'S')");
        // Arguments are asset, period length in days, then the price in advance, on return and pro
        // rata, each for the whole period. The three differ within a row, so reading the wrong
        // column changes the result. The fifth decimal place shows up any rounding to cents.
        Preco(20, 3, 100.00005, 120, 110);
        Preco(20, 7, 140, 210, 175.00007);
        Preco(20, 15, 450.5, 480, 465);
        Preco(20, 30, 900.00009, 960, 930);
        Preco(21, 1, 40.00004, 50, 45);
        Preco(21, 7, 70, 84.00007, 77);
        Preco(21, 30, 9999, 9999, 9999, 2);  // another company's
    }

    // Prices go through SQLFormatSettings because the statement is built as text: a decimal comma
    // from the user's locale would split one number into two values.
    static void Preco(int patrimonio, int forma, double antecipado, double devolucao, double proRata,
                      int empresa = 1) {
        ExecSQL(SysUtils::Format("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, ANTECIPADO, DEVOLUCAO, "
                                 "PRORATA) VALUES (%d, %d, %d, %s, %s, %s)",
                                 {empresa, patrimonio, forma, SysUtils::FloatToStr(antecipado, SQLFormatSettings()),
                                  SysUtils::FloatToStr(devolucao, SQLFormatSettings()),
                                  SysUtils::FloatToStr(proRata, SQLFormatSettings())}));
    }

    // The caller owns the item until it is passed to AdicionaItem. The price fields are left
    // alone, since CalculaItens fills them from the price table.
    static std::unique_ptr<TItemLocacao> Item(int patrimonio, int qtde = 1, double desconto = 0) {
        auto item = TItemLocacao::Create();
        item->IdCentroCusto = patrimonio;
        item->QtdeLocada = qtde;
        item->Desconto = desconto;
        return item;
    }

    // Nothing is saved or priced here. The billing kind selects the price column: 1 is in advance,
    // 2 on return, 3 pro rata.
    static std::unique_ptr<TLocacao> Contrato(TDateTime inicio, TDateTime termino, uint8_t faturamento) {
        auto locacao = TLocacao::Create();
        locacao->dt_Inicio = inicio;
        locacao->dt_Termino = termino;
        locacao->TipoFaturamento = faturamento;
        return locacao;
    }

    static int Inteiro(const std::string& sql) { return SelectValue(sql).AsInteger(); }
};

TEST_F(LocacaoTest, AnItemsDailyPriceIsItsPeriodsPriceOfTheBillingKindOverThePeriodsDays) {
    struct Caso {
        const char* Nome;
        int Patrimonio;
        int Termino;  // the contract runs from the 1st of March
        uint8_t Faturamento;
        int Qtde;
        double Desconto;
        double ValorDiaria, TotalBruto, TotalLiquido;
    };
    // The discount is taken once from the item's total, not per unit or per day: three units for
    // 30 days give 2700.00027 less 0.5. A missing price or an unknown billing kind gives zero
    // rather than an error or a neighbouring period's price, and the discount still applies, so
    // the net can be negative.
    const Caso casos[] = {
        {"7 days on return, two of them", 20, 7, 2, 2, 0, 30.00, 420.00, 420.00},
        {"7 days in advance", 20, 7, 1, 1, 0, 20.00, 140.00, 140.00},
        {"7 days pro rata", 20, 7, 3, 1, 0.00003, 25.00001, 175.00007, 175.00004},
        {"3 days in advance", 20, 3, 1, 1, 0, 33.33335, 100.00005, 100.00005},
        {"5 days in advance: the 3-day price", 20, 5, 1, 1, 0, 33.33335, 166.66675, 166.66675},
        {"20 days in advance: the 15-day price", 20, 20, 1, 1, 0, 450.5 / 15, 450.5 / 15 * 20, 450.5 / 15 * 20},
        {"30 days in advance", 20, 30, 1, 3, 0.5, 30.000003, 2700.00027, 2699.50027},
        {"a single day", 21, 1, 1, 1, 0, 40.00004, 40.00004, 40.00004},
        {"7 days on return of the machine", 21, 9, 2, 1, 0, 12.00001, 108.00009, 108.00009},
        {"no 10-day price", 21, 12, 1, 1, 0, 0, 0, 0},
        {"another company's price is not read", 21, 30, 1, 1, 0, 0, 0, 0},
        {"billing kind 0", 20, 7, 0, 1, 0, 0, 0, 0},
        {"billing kind 4", 20, 7, 4, 1, 0, 0, 0, 0},
        {"a discount without a price", 20, 7, 0, 1, 1.5, 0, 0, -1.5},
    };
    for (const Caso& c : casos) {
        auto locacao = Contrato(Dia(1), Dia(c.Termino), c.Faturamento);
        // AdicionaItem takes over the item and returns a reference to the one the contract holds,
        // so the values computed next can be read through it.
        TItemLocacao& item = locacao->AdicionaItem(Item(c.Patrimonio, c.Qtde, c.Desconto));
        locacao->CalculaItens();
        // The contract starts on the 1st, so the day of the month on which it ends is also its
        // number of days.
        EXPECT_EQ(item.QtdeDiarias, c.Termino) << c.Nome;
        EXPECT_NEAR(item.ValorDiaria, c.ValorDiaria, 1e-9) << c.Nome;
        EXPECT_NEAR(item.TotalBruto, c.TotalBruto, 1e-9) << c.Nome;
        EXPECT_NEAR(item.TotalLiquido, c.TotalLiquido, 1e-9) << c.Nome;
        EXPECT_NEAR(locacao->TotalBruto, c.TotalBruto, 1e-9) << c.Nome;
    }
}

// Only the machine counts: 84.00007 / 7 = 12.00001 a day, times 2 units and 7 days gives
// 168.00014. The removed vehicle's gross of 210 and its discount of 10 must both stay out of the
// totals.
TEST_F(LocacaoTest, TheContractTotalsCountTheItemsNotRemovedAndItsCharges) {
    auto locacao = Contrato(Dia(1), Dia(7), 2);
    locacao->DespesaLevar = 15.00001;
    locacao->DespesaBuscar = 10;
    locacao->Acessorios = 5;
    locacao->ValorAdicional = 2.5;
    locacao->AdicionaItem(Item(20, 1, 10)).Excluido = true;
    locacao->AdicionaItem(Item(21, 2, 3.00002));
    locacao->CalculaItens();
    // The removed item is priced too, but not counted.
    EXPECT_NEAR(locacao->GetItem(0).TotalBruto, 210, 1e-9);
    EXPECT_NEAR(locacao->TotalBruto, 168.00014, 1e-9);
    EXPECT_NEAR(locacao->Desconto, 3.00002, 1e-9);
    // The contract's daily price is the sum over units, here 2 times 12.00001.
    EXPECT_NEAR(locacao->ValorDiaria, 24.00002, 1e-9);
    // The four charges are added to the net total only; the gross above holds the items alone.
    EXPECT_NEAR(locacao->TotalLiquido, 168.00014 + 15.00001 + 10 + 5 + 2.5 - 3.00002, 1e-9);
}

TEST_F(LocacaoTest, SavingWritesTheContractAndRewritesItsItemsNumberedFromOne) {
    // Existing contracts of two companies: the new number must follow company 1's highest, 4, and
    // ignore the 9 of company 2.
    ExecSQL("INSERT INTO TLocLocacao (Empresa, IdLocacao) VALUES (1, 4)");
    ExecSQL("INSERT INTO TLocLocacao (Empresa, IdLocacao) VALUES (2, 9)");
    auto locacao = Contrato(Dia(1), Dia(7), 2);
    locacao->IdLocatario = 33;
    locacao->IdCondutor = 34;
    locacao->Dia_Do_Pgto = 10;
    // The removed item comes first on purpose, so numbering by list position instead of by rows
    // written would give 2 and 3.
    TItemLocacao& removido = locacao->AdicionaItem(Item(21));
    removido.Excluido = true;
    TItemLocacao& veiculo = locacao->AdicionaItem(Item(20, 2));
    veiculo.Detalhe.KMEntrega = 120500;
    veiculo.Detalhe.EhSegurado = true;
    veiculo.Informacoes = "ENTREGAR NA OBRA";
    TItemLocacao& maquina = locacao->AdicionaItem(Item(21));
    maquina.Detalhe.KMEntrega = 77;  // no vehicle: not written
    locacao->CalculaItens();
    locacao->Save();

    EXPECT_EQ(locacao->IdLocacao, 5);
    // After the insert the object is in editing state, which makes the next Save update the same
    // row instead of taking a new number.
    EXPECT_EQ(locacao->State, rsEditing);
    EXPECT_EQ(Inteiro("SELECT QtdeDiarias FROM TLocLocacao WHERE Empresa = 1 AND IdLocacao = 5"), 7);
    EXPECT_EQ(Inteiro("SELECT Forma FROM TLocLocacao WHERE Empresa = 1 AND IdLocacao = 5"), 7);
    EXPECT_EQ(Inteiro("SELECT IdUsuario FROM TLocLocacao WHERE Empresa = 1 AND IdLocacao = 5"), UsuarioAtual->IdUsuario);
    EXPECT_EQ(SelectValue("SELECT TotalBruto FROM TLocLocacao WHERE IdLocacao = 5").AsDouble(), 420 + 84.00007);
    // The inner query sorts by Item so that the concatenated list has a predictable order.
    EXPECT_EQ(SelectValue("SELECT LIST(Item || ':' || IdCentroCusto) FROM (SELECT Item, IdCentroCusto FROM "
                          "TLocLocacaoItem WHERE Empresa = 1 AND IdLocacao = 5 ORDER BY Item)")
                  .AsString(),
              "1:20,2:21");
    EXPECT_EQ(Inteiro("SELECT KMEntrega FROM TLocLocacaoItem WHERE Item = 1"), 120500);
    EXPECT_EQ(SelectValue("SELECT EhSegurado FROM TLocLocacaoItem WHERE Item = 1").AsString(), "S");
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TLocLocacaoItem WHERE Item = 2 AND KMEntrega IS NULL"), 1);

    // Again, with the first item gone: one set of rows, numbered again.
    locacao->GetItens()[1]->Excluido = true;
    // Removed items stay in the contract's list after a save, which is why the vehicle is still at
    // index 1. Only the machine is left to write, and it moves from number 2 to 1.
    locacao->Save();
    // Three contracts are the two inserted at the start and this one, so the second save added no
    // row.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TLocLocacao"), 3);
    EXPECT_EQ(SelectValue("SELECT LIST(Item || ':' || IdCentroCusto) FROM TLocLocacaoItem").AsString(), "1:21");

    // Loaded back, with its items.
    auto lida = TLocacao::Create();
    lida->Load(5);
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->IdLocatario, 33);
    EXPECT_EQ(lida->IdCondutor, 34);
    EXPECT_EQ(lida->Dia_Do_Pgto, 10);
    EXPECT_EQ(lida->TipoFaturamento, 2);
    EXPECT_EQ(lida->QtdeDiarias(), 7);
    ASSERT_EQ(lida->GetItens().size(), 1u);
    EXPECT_EQ(lida->GetItem(0).IdCentroCusto, 21);
    EXPECT_EQ(lida->GetItem(0).Item, 1);

    // Deleting only cancels.
    lida->State = rsDeleting;
    lida->Save();
    // Situacao 2 marks the contract as cancelled; its row and its item rows remain.
    EXPECT_EQ(Inteiro("SELECT Situacao FROM TLocLocacao WHERE Empresa = 1 AND IdLocacao = 5"), 2);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TLocLocacaoItem"), 1);
    // The other company's contract keeps its empty Situacao, read here as 0.
    EXPECT_EQ(Inteiro("SELECT COALESCE(Situacao, 0) FROM TLocLocacao WHERE Empresa = 2"), 0);
}

// The order's row supplies the header, including the renter, which the contract's own row leaves
// empty here; the items come from the contract's item table.
TEST_F(LocacaoTest, ASaleFindsItsContractPricedByPeriodAndBillingKind) {
    ExecSQL("INSERT INTO TLocLocacao (Empresa, IdLocacao, dt_Inicio, dt_Termino, TipoFaturamento) "
            "VALUES (1, 8, '2026-03-01', '2026-03-07', 2)");
    ExecSQL("INSERT INTO TLocLocacaoItem (Empresa, IdLocacao, Item, IdCentroCusto, QtdeLocada) VALUES (1, 8, 1, 20, 2)");
    ExecSQL("INSERT INTO TVdaPedidoLocacao (Empresa, IdPedido, IdLocacao, IdLocatario, dt_Inicio, dt_Termino, "
            "TipoFaturamento) VALUES (1, 125, 8, 33, '2026-03-01', '2026-03-07', 2)");
    auto locacao = TLocacao::Create();
    locacao->IdPedido = 125;
    // Order 124 has no contract: the load leaves IdLocacao at 0, and the same object can then load
    // another order.
    locacao->CarregaDoPedido(124);
    EXPECT_EQ(locacao->IdLocacao, 0);
    locacao->CarregaDoPedido(125);
    EXPECT_EQ(locacao->IdPedido, 125);
    EXPECT_EQ(locacao->IdLocacao, 8);
    EXPECT_EQ(locacao->IdLocatario, 33);
    // The item row was inserted without prices, so they are worked out now: 210 / 7 = 30 a day,
    // times 2 units and 7 days is 420.
    locacao->CalculaItens();
    ASSERT_EQ(locacao->GetItens().size(), 1u);
    EXPECT_NEAR(locacao->GetItem(0).ValorDiaria, 30.0, 1e-9);
    EXPECT_NEAR(locacao->TotalBruto, 420.0, 1e-9);
}

// The sale reads its contract for its own id, and again, from nothing,
// when it becomes another order: one without a contract keeps none of the
// last one's.
TEST_F(LocacaoTest, ASaleReadsTheContractOfItsOwnOrder) {
    // Only the order's row exists, with no row for contract 8 itself, and the header fields still
    // load from it.
    ExecSQL("INSERT INTO TVdaPedidoLocacao (Empresa, IdPedido, IdLocacao, IdLocatario, dt_Inicio, dt_Termino, "
            "TipoFaturamento) VALUES (1, 125, 8, 33, '2026-03-01', '2026-03-07', 2)");
    auto venda = TPedidoVenda::Create();
    venda->IdPedido = 125;
    TLocacao* locacao = venda->GetLocacao();
    EXPECT_EQ(locacao->IdPedido, 125);
    EXPECT_EQ(locacao->IdLocacao, 8);
    EXPECT_EQ(locacao->IdLocatario, 33);
    EXPECT_EQ(venda->GetLocacao(), locacao) << "the same order's contract is not read again";

    // Changing the order id is enough to make the next GetLocacao read again. The pointer is taken
    // anew afterwards rather than reusing the earlier one.
    venda->IdPedido = 124;
    locacao = venda->GetLocacao();
    EXPECT_EQ(locacao->IdPedido, 124);
    EXPECT_EQ(locacao->IdLocacao, 0);
    EXPECT_EQ(locacao->IdLocatario, 0);
}

// A vehicle is described from its vehicle, model and maker rows, one labelled line per value; an
// asset without a vehicle row falls back to its own description.
TEST_F(LocacaoTest, AnItemDescribesItsAsset) {
    ExecSQL("INSERT INTO TGerVeiculoMontadora (IdMontadora, Descricao) VALUES (3, 'FIAT')");
    ExecSQL("INSERT INTO TGerVeiculoModelo (IdModelo, IdMontadora, Descricao) VALUES (5, 3, 'FIORINO')");
    // The plate is stored with spaces around it; the description trims them and puts a hyphen
    // after the third character.
    ExecSQL("INSERT INTO TCCUVeiculo (IdPatrimonio, IdModelo, Placa, AnoModelo, AnoFabricacao, Cor, Ultimo_Km) "
            "VALUES (20, 5, ' ABC1D23 ', 2020, 2019, 'BRANCA', 120500)");
    EXPECT_EQ(Item(20)->GetDescricao(),
              "Montadora: FIAT\r\nModelo...: FIORINO\r\nPlaca....: ABC-1D23\r\nMod/Fab..: 2020/2019\r\n"
              "Cor......: BRANCA\r\nUlt KM...: 120500");
    // Empty values drop their whole line, and model 0 drops both maker and model. Two fields
    // differ: without a year of manufacture the model year is shown alone, and a mileage of 0 is
    // still printed.
    ExecSQL("UPDATE TCCUVeiculo SET Placa = '', Cor = NULL, AnoFabricacao = 0, Ultimo_Km = 0, IdModelo = 0");
    EXPECT_EQ(Item(20)->GetDescricao(), "Mod/Fab..: Modelo 2020\r\nUlt KM...: 0");
    EXPECT_EQ(Item(21)->GetDescricao(), "BETONEIRA 400L");
}

}  // namespace
