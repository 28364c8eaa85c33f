/*
 * Checks the ICMS rules and records: the kinds of taxation, the amounts computed for an item, the
 * tax groups with their rates per state, and the match between a tax code and a CFOP. Plain
 * calculations run without a database, while tests that store parameters or read code tables and
 * groups run on a fixture that sets one up. The group tests change a record and its state rates,
 * let Save act according to State, and read the result with SQL or through a second record,
 * because Load skips a group that is already held.
 */
#include "domain/masterdata/UICMS.h"

#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

int Inteiro(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return Valor(sql, valores).AsInteger();
}

// The groups each published event carried, with the state at publication.
class TOuvinte : public IEventSubscriber {
public:
    TOuvinte() { EventBus().Subscribe(this, {TEventoGrupoIcmsAtualizado::ClassInfo()}); }
    ~TOuvinte() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        // The unchecked cast rests on the subscription above, which names this one class.
        // Subscribing to a second class would need a check here first.
        auto& evento = static_cast<TEventoGrupoIcmsAtualizado&>(event);
        Grupos.push_back(evento.Grupo);
        // The state is copied because a test saves one group several times under different states,
        // and the pointer alone would show the last of them. An event without a group is entered
        // as rsViewing, which keeps both lists the same length, so index i in one belongs to index
        // i in the other.
        Estados.push_back(evento.Grupo != nullptr ? evento.Grupo->State : rsViewing);
    }
    std::vector<TGrupoICMS*> Grupos;
    std::vector<TRecordState> Estados;
};

class ICMSTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;

    // A group written behind the record's back.
    void InsereGrupo(int id, const std::string& descricao, int tipo = 0) {
        // Writes the group row alone, without rate rows for the states. The fixed values S, N and
        // 7.5 are checked by later tests after a Load, so changing one here means changing those
        // checks too.
        IQueryPtr q = NewQuery();
        q->SQL().SetText(
            "INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao, AproveitarCredito, GrupoConv52, LimiteMaximo) "
            "VALUES (?, ?, ?, 'S', 'N', 7.5)");
        q->Params()[0].SetValue(id);
        q->Params()[1].SetValue(tipo);
        q->Params()[2].SetValue(descricao);
        q->ExecSQL();
    }

    // The group comes back filled but unsaved, still in its initial inserting state, so the first
    // Save adds a row and gives it a key. Its state rates are not loaded; a test that needs them
    // calls Carrega(0) on the list itself.
    std::unique_ptr<TGrupoICMS> NovoGrupo() {
        auto grupo = TGrupoICMS::Create();
        grupo->Descricao = "TRIBUTADO 17%";
        grupo->Obs = "GRUPO DE TESTE";
        grupo->Tipo = 3;
        grupo->AproveitarCredito = true;
        grupo->GrupoConv52 = true;
        grupo->LimiteMaximo = 12.5;
        return grupo;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Kinds and free functions

TEST(ICMSKindsTest, SubstitutionKindsAndTheirCodes) {
    // Running over the whole range of kinds means that a kind added later is checked too, and
    // fails here if it counts as substitution. The cast to int makes a failure print a number,
    // since a uint8_t would print as a character.
    for (uint8_t tipo = 0; tipo < UICMS::QuantidadeTiposICMS; ++tipo) {
        EXPECT_EQ(UICMS::TipoSubstituicao(tipo), tipo == 2 || tipo == 3) << int(tipo);
    }
    EXPECT_EQ(UICMS::CSTDoTipo(2), "60");
    EXPECT_EQ(UICMS::CSTDoTipo(3), "10");
    // Kind 14 still has a code, 53, as the end of this test shows. Kind 15 has none and gives
    // empty texts instead of an error.
    EXPECT_EQ(UICMS::CSTDoTipo(15), "");
    EXPECT_EQ(UICMS::NomeDoTipo(15), "");

    auto grupo = TGrupoICMS::Create();
    EXPECT_EQ(grupo->GetTipoStr(), "00");
    grupo->Tipo = 14;
    EXPECT_EQ(grupo->GetTipoStr(), "53");
}

TEST(ICMSKindsTest, IEIndicatorOfTheParticipant) {
    // The answer is 0 when PessoaFisica is false and the IE is not empty, and 2 in the other
    // cases. The word ISENTO is a non-empty IE like any number, so it gives 0 as well, and with
    // PessoaFisica true even a filled IE gives 2.
    struct Case {
        bool PessoaFisica;
        const char* IE;
        uint8_t Esperado;
    } const cases[] = {
        {false, "123456789", 0}, {false, "", 2}, {true, "123456789", 2}, {true, "", 2}, {false, "ISENTO", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndicadorIEDestinatario(c.PessoaFisica, c.IE), c.Esperado) << c.PessoaFisica << " " << c.IE;
    }
}

TEST(ICMSKindsTest, ClearingInterstateRatesKeepsTheBenefitCode) {
    // The braces fill the members in the order of their declaration, so a member inserted in the
    // middle of the struct would shift the values after it.
    TIcmsInterestadual icms{"MT", "SP", 17, 18, 7, 4, 12, 10, 1, 18, 2, 30, "MT123"};
    LimpaIcmsInterestadual(icms);
    EXPECT_EQ(icms.UFOrigem, "");
    EXPECT_EQ(icms.UFDestino, "");
    // The rates were all set above zero, so none can cancel another: if one of 10 were left
    // standing, the sum would be 10 and not 0.
    double soma = icms.AliqInternaOrigem + icms.AliqInternaDestino + icms.AliqCompra + icms.AliqCompraRed +
                  icms.AliqVenda + icms.AliqReducao + icms.Reservado1 + icms.ICMSST_Aliquota + icms.Reservado2 +
                  icms.ICMSST_Reducao;
    EXPECT_EQ(soma, 0);
    EXPECT_EQ(icms.CBenef, "MT123");

    TIcmsRec rec = IcmsRec(2, "060");
    EXPECT_EQ(rec.TipoICMS, 2);
    EXPECT_EQ(rec.SituacaoTributaria, "060");
}

TEST_F(ICMSTest, TaxBurdenOfAKindComesFromItsParameter) {
    // Three different amounts show which parameter answered. Kind 1 takes the one for exempt
    // sales, 2 and 3 share the one for substitution, and the other kinds tried fall back to the
    // one for taxed sales, so kind 8 gives 21.5.
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaTributado, 21.5);
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaIsento, 9.25);
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaSubstituicao, 14.75);
    struct Case {
        uint8_t Tipo;
        double Esperado;
    } const cases[] = {{0, 21.5}, {1, 9.25}, {2, 14.75}, {3, 14.75}, {4, 21.5}, {8, 21.5}, {14, 21.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CargaTributariaDoTipo(c.Tipo), c.Esperado) << int(c.Tipo);
    }
}

// ---------------------------------------------------------------------------
// Own ICMS and ST of a purchase item

TEST(TributacaoICMSTest, OwnICMSBaseReductionAndAmount) {
    // The reduced case in steps: 1000 + 50 + 10 + 40 = 1100 gross, 20% of it is 220, leaving a
    // base of 880, and 12% of that is 105.6. With the sender's base the same extras and reduction
    // are set but ignored: 800 stays 800 and gives 96. The amount keeps its fractions, 33.33 at
    // 17% being 5.6661 and not 5.67.
    struct Case {
        const char* Nome;
        double Produto, Frete, Seguro, Outras, Reducao, Aliquota;
        bool DoRemetente;
        double BaseBruta, ValorReducao, BaseCalculo, ValorICMS;
    } const cases[] = {
        {"whole base", 1000, 50, 10, 40, 0, 17, false, 1100, 0, 1100, 187},
        {"reduced base", 1000, 50, 10, 40, 20, 12, false, 1100, 220, 880, 105.6},
        {"sender's base ignores the parts and the reduction", 800, 50, 10, 40, 20, 12, true, 800, 0, 800, 96},
        {"not rounded", 33.33, 0, 0, 0, 0, 17, false, 33.33, 0, 33.33, 5.6661},
        {"no rate", 100, 0, 0, 0, 0, 0, false, 100, 0, 100, 0},
    };
    for (const Case& c : cases) {
        TTributacaoICMS icms("90");
        icms.ValorProduto = c.Produto;
        icms.Frete = c.Frete;
        icms.Seguro = c.Seguro;
        icms.OutrasDespesas = c.Outras;
        icms.ReducaoProprio = c.Reducao;
        icms.AliquotaProprio = c.Aliquota;
        icms.BaseDoRemetente = c.DoRemetente;
        EXPECT_DOUBLE_EQ(icms.BaseBruta(), c.BaseBruta) << c.Nome;
        EXPECT_DOUBLE_EQ(icms.ValorReducao(), c.ValorReducao) << c.Nome;
        EXPECT_DOUBLE_EQ(icms.BaseCalculo(), c.BaseCalculo) << c.Nome;
        EXPECT_DOUBLE_EQ(icms.ValorICMS(), c.ValorICMS) << c.Nome;
    }
}

TEST(TributacaoICMSTest, ExtraSTNotNegativeIsRoundedToCents) {
    // The extra ST is the amount due less the amount collected, rounded to cents, with an exact
    // half going to the even cent: 10.125 becomes 10.12 but 10.375 becomes 10.38. Both numbers are
    // exact in binary, so these are true ties. In the last case 9.996 - 10 is -0.004, which rounds
    // to zero.
    struct Case {
        double Devido, Recolhido, Esperado;
    } const cases[] = {
        {12.004, 2, 10.00}, {12.006, 2, 10.01}, {10.125, 0, 10.12}, {10.375, 0, 10.38}, {10, 10, 0}, {9.996, 10, 0},
    };
    for (const Case& c : cases) {
        TTributacaoICMS icms;
        icms.ValorSTDevido = c.Devido;
        icms.ValorSTRecolhido = c.Recolhido;
        double valor = icms.ValorICMSST();
        // Cents times 0.01, as the rounding gives them: within a few units
        // of the last place of the literal.
        EXPECT_DOUBLE_EQ(valor, c.Esperado) << c.Devido << " - " << c.Recolhido;
        // Minus zero compares equal to zero, so the comparison above cannot see it and the sign
        // bit is checked apart. The case to watch is -0.004, whose sign could survive the rounding
        // and be printed.
        EXPECT_FALSE(valor == 0 && std::signbit(valor)) << "-0.00";
    }
}

TEST_F(ICMSTest, NegativeExtraSTStandsUnlessTheParameterSaysIgnore) {
    TTributacaoICMS icms;
    icms.ValorSTDevido = 10;
    icms.ValorSTRecolhido = 12;
    EXPECT_EQ(icms.ValorICMSST(), -2.00);
    // The same object answers -2.00 before this line and 0.0 after it, so the parameter is
    // consulted when the amount is asked for, not when the object is made.
    GravaParametro(TParametroEnum::ICMSST_IgnoraNEGATIVO, true);
    EXPECT_EQ(icms.ValorICMSST(), 0.0);
}

TEST(TributacaoICMSTest, AssignLeavesModalityAndSendersBaseFlag) {
    TTributacaoICMS origem("10");
    origem.Aliquota = 17;
    origem.Base = 100;
    origem.Valor = 17;
    origem.ValorCreditoSN = 5;
    origem.CSTCSOSN = "10";
    origem.DescricaoCST = "TRIBUTADA COM ST";
    origem.ModalidadeBCST = 4;
    origem.BaseDoRemetente = true;
    origem.STExtraManual = true;
    // Pointers to members let one loop fill the fields and a second one check them. Each field
    // gets its own number, 1 for MargemST up to 21 for ValorSTDevido, so two fields swapped in
    // Assign would show as well as one left out. A new double field that Assign copies belongs in
    // this list.
    double TTributacaoICMS::*const campos[] = {
        &TTributacaoICMS::MargemST,         &TTributacaoICMS::BaseST,           &TTributacaoICMS::AliquotaST,
        &TTributacaoICMS::ValorST,          &TTributacaoICMS::ValorSTRecolhido, &TTributacaoICMS::Reducao,
        &TTributacaoICMS::AliquotaProprio,  &TTributacaoICMS::ValorProduto,     &TTributacaoICMS::Frete,
        &TTributacaoICMS::Seguro,           &TTributacaoICMS::OutrasDespesas,   &TTributacaoICMS::ReducaoProprio,
        &TTributacaoICMS::ReducaoSTExtra,   &TTributacaoICMS::ValorMVAExtra,    &TTributacaoICMS::ValorReducaoSTExtra,
        &TTributacaoICMS::BaseBrutaSTExtra, &TTributacaoICMS::MVAExtra,         &TTributacaoICMS::BaseSTExtra,
        &TTributacaoICMS::AliquotaSTExtra,  &TTributacaoICMS::ValorSTExtra,     &TTributacaoICMS::ValorSTDevido,
    };
    double valor = 1;
    for (auto campo : campos) {
        origem.*campo = valor++;
    }

    TTributacaoICMS destino("90");
    // These differ from the source on purpose: the modality is 1 against 4 and ValorCreditoSN is 2
    // against 5. Both must keep the destination's value, so a copy that took them would be
    // noticed.
    destino.ModalidadeBCST = 1;
    destino.ValorCreditoSN = 2;
    destino.Assign(origem);
    EXPECT_EQ(destino.CST, "10");
    EXPECT_EQ(destino.Aliquota, 17);
    EXPECT_EQ(destino.Base, 100);
    EXPECT_EQ(destino.Valor, 17);
    EXPECT_EQ(destino.ValorCreditoSN, 2);
    EXPECT_EQ(destino.CSTCSOSN, "10");
    EXPECT_EQ(destino.DescricaoCST, "TRIBUTADA COM ST");
    EXPECT_TRUE(destino.STExtraManual);
    // The count starts again at 1 and walks the list in the same order, so each field is compared
    // with the number it was given above.
    valor = 1;
    for (auto campo : campos) {
        EXPECT_EQ(destino.*campo, valor++);
    }
    EXPECT_EQ(destino.ModalidadeBCST, 1);
    EXPECT_FALSE(destino.BaseDoRemetente);

    // From a plain tax only the inherited part.
    TTributacao simples("41");
    simples.Aliquota = 3;
    // The source has no ICMS fields to give, so CST and Aliquota change while CSTCSOSN keeps the
    // 10 from the earlier copy. After such an Assign the two codes can differ, here 41 and 10.
    destino.Assign(simples);
    EXPECT_EQ(destino.CST, "41");
    EXPECT_EQ(destino.Aliquota, 3);
    EXPECT_EQ(destino.CSTCSOSN, "10");
}

TEST(TributacaoIPITest, AssignCopiesTheAmountFlag) {
    TTributacaoIPI origem("50");
    origem.Aliquota = 10;
    origem.EmValor = true;
    TTributacaoIPI destino("49");
    destino.Assign(origem);
    EXPECT_EQ(destino.CST, "50");
    EXPECT_EQ(destino.Aliquota, 10);
    EXPECT_TRUE(destino.EmValor);
}

TEST_F(ICMSTest, SetCSTReadsTheRowOfTheCodesLastTwoDigits) {
    // A row of its own per key shows which key each code asked for.
    ExecSQL("UPDATE TGerCST SET Descricao = 'LINHA ' || IdCST");
    // The code is first cut to three characters, and its last two digits then pick the row: 1020
    // becomes 102 and reads row 2, where the uncut text would have read row 20. A leading zero is
    // dropped from what is kept, 060 being held as 60, and a text that is no number, such as x,
    // ends as 00 with row 0.
    struct Case {
        const char* Codigo;
        const char* CSTCSOSN;
        const char* Descricao;
    } const cases[] = {
        {"60", "60", "LINHA 60"}, {"060", "60", "LINHA 60"}, {"102", "102", "LINHA 2"},
        {"x", "00", "LINHA 0"},   {"00", "00", "LINHA 0"},   {"1020", "102", "LINHA 2"},
    };
    for (const Case& c : cases) {
        // A new object for each code, because SetCST reads nothing when the code is the one
        // already held, and 60 and 060 are both held as 60.
        TTributacaoICMS icms;
        icms.SetCST(c.Codigo);
        EXPECT_EQ(icms.CSTCSOSN, c.CSTCSOSN) << c.Codigo;
        EXPECT_EQ(icms.DescricaoCST, c.Descricao) << c.Codigo;
    }
}

TEST_F(ICMSTest, SetCSTOfTheCodeHeldOrOfAnEmptyOneReadsNothing) {
    TTributacaoICMS icms;
    // The fields are set directly, without a read, so MINHA is a text that the table would not
    // give. If it survives SetCST, no row was read. The empty code then clears the description
    // along with the code.
    icms.CSTCSOSN = "60";
    icms.DescricaoCST = "MINHA";
    icms.SetCST("60");
    EXPECT_EQ(icms.DescricaoCST, "MINHA");
    icms.SetCST("");
    EXPECT_EQ(icms.CSTCSOSN, "");
    EXPECT_EQ(icms.DescricaoCST, "");
}

TEST_F(ICMSTest, SetCSTOfAnUnknownCodeRaisesAndLeavesNoCode) {
    TTributacaoICMS icms;
    // A valid code comes first so that there is something to lose: the failed call must leave both
    // fields empty, not the values of 41. The message names the code as it was passed, 099, and
    // not the digits used as the key.
    icms.SetCST("41");
    try {
        icms.SetCST("099");
        FAIL() << "no exception";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "CST 099 não cadastrada !!!");
    }
    EXPECT_EQ(icms.CSTCSOSN, "");
    EXPECT_EQ(icms.DescricaoCST, "");
}

// ---------------------------------------------------------------------------
// ICMS groups

TEST_F(ICMSTest, NewGroupWithoutStoredRatesWritesARowForEveryState) {
    InsereGrupo(4, "EXISTENTE");
    auto grupo = NovoGrupo();
    // Id 0 has no stored rates here, yet the list comes back with a row for each of the 27 states,
    // named and with zero rates. Save can then write a full set for the new group.
    grupo->Aliquotas().Carrega(0);
    ASSERT_EQ(grupo->Aliquotas().Count(), 27);
    for (TAliquotasICMS* aliquota : {grupo->Aliquotas().DoEstado("SP"), grupo->Aliquotas().DoEstado("MT")}) {
        ASSERT_NE(aliquota, nullptr);
        EXPECT_EQ(aliquota->AliqCompra + aliquota->AliqVenda + aliquota->IcmsST_MVA + aliquota->Aliq_FCP_Dest, 0);
        EXPECT_EQ(aliquota->CBenef, "");
    }
    EXPECT_EQ(grupo->Aliquotas().DoEstado("MT")->NomeEstado, "MATO GROSSO");

    grupo->Save();
    EXPECT_EQ(grupo->IdTributacao, 5);  // the highest plus one
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacaoEstados WHERE IdTributacao = 5"), 27);
    // A comparison with = 0 never matches NULL in SQL, so this count also proves that the
    // untouched rates were stored as zeros.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacaoEstados WHERE IdTributacao = 5 AND AliqVenda = 0"), 27);
    EXPECT_EQ(Valor("SELECT Usuario FROM TEstTributacao WHERE IdTributacao = 5").AsString(), "IMPORTACAO");
    EXPECT_EQ(Valor("SELECT Usuario FROM TEstTributacaoEstados WHERE IdTributacao = 5 AND Estado = 'AC'").AsString(),
              "IMPORTACAO");
}

TEST_F(ICMSTest, GroupWithItsRatesRoundTrips) {
    auto grupo = NovoGrupo();
    grupo->Aliquotas().Carrega(0);
    // The reference points into the group's own list, so what is set through it is what Save
    // writes. It must not be used after the list is cleared or loaded again.
    TAliquotasICMS& mt = *grupo->Aliquotas().DoEstado("MT");
    mt.AliqCompra = 17;
    mt.AliqCompraRed = 12.5;
    mt.AliqVenda = 17.5;
    mt.AliqReducao = 41.67;
    mt.Aliq_FCP_Dest = 2;
    mt.IcmsST_MVA = 35.47;
    mt.IcmsST_Reducao = 10;
    mt.IcmsST_Aliquota = 18;
    mt.CBenef = "MT810001";
    grupo->Aliquotas().DoEstado("SP")->AliqVenda = 18;
    grupo->Save();
    const int id = grupo->IdTributacao;
    EXPECT_EQ(id, 1);

    auto lido = TGrupoICMS::Create();
    lido->Load(id);
    EXPECT_EQ(lido->IdTributacao, id);
    EXPECT_EQ(lido->Descricao, "TRIBUTADO 17%");
    EXPECT_EQ(lido->Obs, "GRUPO DE TESTE");
    EXPECT_EQ(lido->Tipo, 3);
    EXPECT_TRUE(lido->AproveitarCredito);
    EXPECT_TRUE(lido->GrupoConv52);
    EXPECT_EQ(lido->LimiteMaximo, 12.5);
    EXPECT_EQ(lido->State, rsInserting);  // the load leaves the state to the caller
    ASSERT_EQ(lido->Aliquotas().Count(), 27);
    const TAliquotasICMS& lidoMT = *lido->Aliquotas().DoEstado("MT");
    EXPECT_EQ(lidoMT.AliqCompra, 17);
    EXPECT_EQ(lidoMT.AliqCompraRed, 12.5);
    EXPECT_EQ(lidoMT.AliqVenda, 17.5);
    EXPECT_EQ(lidoMT.AliqReducao, 41.67);
    EXPECT_EQ(lidoMT.Aliq_FCP_Dest, 2);
    EXPECT_EQ(lidoMT.IcmsST_MVA, 35.47);
    EXPECT_EQ(lidoMT.IcmsST_Reducao, 10);
    EXPECT_EQ(lidoMT.IcmsST_Aliquota, 18);
    EXPECT_EQ(lidoMT.CBenef, "MT810001");
    EXPECT_EQ(lido->Aliquotas().DoEstado("SP")->AliqVenda, 18);
    EXPECT_EQ(lido->Aliquotas().DoEstado("RJ")->AliqVenda, 0);

    // Edited: the same row and the same state rows, updated.
    lido->State = rsEditing;
    lido->Descricao = "TRIBUTADO 18%";
    lido->AproveitarCredito = false;
    lido->Aliquotas().DoEstado("MT")->AliqVenda = 18;
    lido->Aliquotas().DoEstado("MT")->CBenef = "";
    // Load had left rsInserting, and without the change to rsEditing this Save would add a second
    // group. The counts of 1 and 27 show that neither table grew.
    lido->Save();
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacao"), 1);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacaoEstados"), 27);
    auto relido = TGrupoICMS::Create();
    relido->Load(id);
    EXPECT_EQ(relido->Descricao, "TRIBUTADO 18%");
    EXPECT_FALSE(relido->AproveitarCredito);
    EXPECT_EQ(relido->Aliquotas().DoEstado("MT")->AliqVenda, 18);
    EXPECT_EQ(relido->Aliquotas().DoEstado("MT")->AliqCompra, 17);
    EXPECT_EQ(relido->Aliquotas().DoEstado("MT")->CBenef, "");
}

TEST_F(ICMSTest, DescriptionsFromOutsideAreBoundNotPartOfTheStatement) {
    auto grupo = NovoGrupo();
    // Joined into the statement, the quote would end the string literal and the rest would be read
    // as SQL. Bound as a parameter, the text comes back letter for letter, accent included.
    grupo->Descricao = "ALÍQUOTA 'X'; DROP TABLE TGerCST";
    grupo->Save();
    auto lido = TGrupoICMS::Create();
    lido->Load(grupo->IdTributacao);
    EXPECT_EQ(lido->Descricao, "ALÍQUOTA 'X'; DROP TABLE TGerCST");
    EXPECT_GT(Inteiro("SELECT COUNT(*) FROM TGerCST"), 0);
}

TEST_F(ICMSTest, LoadOfTheGroupHeldReadsNothing) {
    InsereGrupo(7, "PRIMEIRO");
    InsereGrupo(8, "SEGUNDO");
    auto grupo = TGrupoICMS::Create();
    grupo->Load(7);
    ExecSQL("UPDATE TEstTributacao SET Descricao = 'MUDOU' WHERE IdTributacao = 7");
    grupo->Load(7);
    EXPECT_EQ(grupo->Descricao, "PRIMEIRO");
    // Moving to group 8 replaces the key held, so the next Load(7) is a real read and finds MUDOU.
    // Going through another id is how this test gets a fresh read with the same record.
    grupo->Load(8);
    EXPECT_EQ(grupo->Descricao, "SEGUNDO");
    grupo->Load(7);
    EXPECT_EQ(grupo->Descricao, "MUDOU");
    EXPECT_EQ(grupo->LimiteMaximo, 7.5);
    EXPECT_TRUE(grupo->AproveitarCredito);
    EXPECT_FALSE(grupo->GrupoConv52);
}

TEST_F(ICMSTest, AMissingGroupRaisesRecordNotFound) {
    auto grupo = TGrupoICMS::Create();
    try {
        grupo->Load(99);
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Tributação id 99 não encontrada !!!");
    }
    // Carrega is called directly here, to show that a missing row raises the same exception
    // without going through Load.
    EXPECT_THROW(grupo->Carrega(98), ERecordNotFound);
}

TEST_F(ICMSTest, LimpaKeepsTheKeyAndTheOtherFields) {
    InsereGrupo(3, "GRUPO", 2);
    auto grupo = TGrupoICMS::Create();
    grupo->Load(3);
    ASSERT_EQ(grupo->Aliquotas().Count(), 27);
    // Description, kind and rate rows are emptied, while the key, the credit flag and the limit
    // stay as loaded. Because the key stays at 3, Carrega(0) can read that same row again
    // afterwards.
    grupo->Limpa();
    EXPECT_EQ(grupo->IdTributacao, 3);
    EXPECT_EQ(grupo->Descricao, "");
    EXPECT_EQ(grupo->Tipo, 0);
    EXPECT_EQ(grupo->Aliquotas().Count(), 0);
    EXPECT_TRUE(grupo->AproveitarCredito);
    EXPECT_EQ(grupo->LimiteMaximo, 7.5);
    // Id 0 means the group held.
    grupo->Carrega(0);
    EXPECT_EQ(grupo->Descricao, "GRUPO");
    EXPECT_EQ(grupo->Tipo, 2);
}

TEST_F(ICMSTest, AssignCopiesTheFieldsButNotTheRateRows) {
    InsereGrupo(6, "ORIGEM", 7);
    auto origem = TGrupoICMS::Create();
    origem->Load(6);
    // The list has a key and a user of its own beside its rows. Assign carries these two over but
    // leaves the copy without rows, so code that needs the rates must load them for the copy.
    origem->Aliquotas().IdTributacao = 6;
    origem->Aliquotas().Usuario = "QUEM";
    auto copia = TGrupoICMS::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdTributacao, 6);
    EXPECT_EQ(copia->Descricao, "ORIGEM");
    EXPECT_EQ(copia->Tipo, 7);
    EXPECT_TRUE(copia->AproveitarCredito);
    EXPECT_EQ(copia->LimiteMaximo, 7.5);
    EXPECT_EQ(copia->Aliquotas().IdTributacao, 6);
    EXPECT_EQ(copia->Aliquotas().Usuario, "QUEM");
    EXPECT_EQ(copia->Aliquotas().Count(), 0);

    TAliquotasICMS& sp = *origem->Aliquotas().DoEstado("SP");
    sp.AliqVenda = 18;
    sp.CBenef = "SP1";
    sp.IdTributacao = 6;
    auto outra = TAliquotasICMS::Create();
    // A single state row does have a full copy: state, name, rates, benefit code and group key go
    // across, which Assign on the group does not do.
    outra->Copia(sp);
    EXPECT_EQ(outra->UF, "SP");
    EXPECT_EQ(outra->NomeEstado, "SÃO PAULO");
    EXPECT_EQ(outra->AliqVenda, 18);
    EXPECT_EQ(outra->CBenef, "SP1");
    EXPECT_EQ(outra->IdTributacao, 6);
}

// Products that refer to their ICMS group, as the products table does.
class ICMSComProdutosTest : public ::testing::Test {
protected:
    // The foreign key in this extra table is what makes the database refuse the deletion. The
    // group tables know nothing of it, so a row must be added here before the refusal can be seen.
    TestSupport::TargetDatabase Db{
        "CREATE TABLE TstProdutoTributacao (IdProduto INTEGER NOT NULL PRIMARY KEY, IdTributacao INTEGER "
        "REFERENCES TEstTributacao (IdTributacao));"};
    TestSupport::StartupServices Servicos;
};

TEST_F(ICMSComProdutosTest, DeleteIsRefusedWhileProductsReferToTheGroup) {
    auto grupo = TGrupoICMS::Create();
    grupo->Descricao = "EM USO";
    grupo->Aliquotas().Carrega(0);
    grupo->Save();
    const int id = grupo->IdTributacao;
    ExecSQL("INSERT INTO TstProdutoTributacao (IdProduto, IdTributacao) VALUES (1, " + std::to_string(id) + ")");
    grupo->State = rsDeleting;
    try {
        grupo->Save();
        FAIL() << "no exception";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Não é possível excluir, existem produtos relacionado à esta tributação !!!");
    }
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacao WHERE IdTributacao = ?", {id}), 1);

    ExecSQL("DELETE FROM TstProdutoTributacao");
    // The refused Save left the group in rsDeleting with its key, so the same call succeeds once
    // the reference is gone, without setting the state again. The state rows go together with the
    // group.
    grupo->Save();
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacao WHERE IdTributacao = ?", {id}), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TEstTributacaoEstados WHERE IdTributacao = ?", {id}), 0);
}

TEST_F(ICMSTest, EverySavePublishesTheGroup) {
    // Created inside the fixture's lifetime, so it unsubscribes while the bus and the other
    // services still stand.
    TOuvinte ouvinte;
    auto grupo = NovoGrupo();
    grupo->Save();  // inserting
    grupo->State = rsEditing;
    grupo->Save();
    grupo->State = rsViewing;
    // The text is changed while viewing, and the query below must still find the old one: the
    // third Save writes nothing but publishes like the others.
    grupo->Descricao = "NÃO GRAVADO";
    grupo->Save();
    EXPECT_EQ(Valor("SELECT Descricao FROM TEstTributacao WHERE IdTributacao = ?", {grupo->IdTributacao}).AsString(),
              "TRIBUTADO 17%");
    grupo->State = rsDeleting;
    grupo->Save();
    // Four saves of one object must give four times the same pointer, so the event carries the
    // group itself and not a copy.
    EXPECT_EQ(ouvinte.Grupos, (std::vector<TGrupoICMS*>(4, grupo.get())));
    EXPECT_EQ(ouvinte.Estados, (std::vector<TRecordState>{rsInserting, rsEditing, rsViewing, rsDeleting}));
}

TEST_F(ICMSTest, EachInsertTakesTheNextKey) {
    auto grupo = NovoGrupo();
    grupo->Save();
    EXPECT_EQ(grupo->IdTributacao, 1);
    auto outro = NovoGrupo();
    outro->Save();
    EXPECT_EQ(outro->IdTributacao, 2);
    // The key follows the highest one in the table and not a counter kept elsewhere: after 1 and
    // 2, a row written directly with 10 makes the next group 11, and the gap from 3 to 9 stays
    // open.
    InsereGrupo(10, "POR FORA");
    auto terceiro = NovoGrupo();
    terceiro->Save();
    EXPECT_EQ(terceiro->IdTributacao, 11);
}

// ---------------------------------------------------------------------------
// ICMS code against CFOP, and the code texts

TEST(ICMSCodesTest, ItemCodeAgainstItsCFOP) {
    // The regime chooses which code is judged: the CST under the normal regime, the CSOSN under
    // the Simples. The other one is ignored, so CST 60 in the last case does not rescue CSOSN 400.
    // The pairing works both ways, since 60 is refused for 5401 and 00 is refused for 5405. The
    // CFOP is compared as given, so a leading blank makes 5102 fail for CST 00 and appears in the
    // message.
    struct Case {
        TRegTrib Regime;
        TCSTIcms CST;
        TCSOSNIcms CSOSN;
        const char* CFOP;
        const char* Mensagem;  // "" when accepted
    } const cases[] = {
        {RTRegimeNormal, cst60, csosnVazio, "5405", ""},
        {RTRegimeNormal, cst60, csosnVazio, "5401", "CST 60 é inválido para CFOP 5401"},
        {RTRegimeNormal, cst60, csosnVazio, "6404", ""},
        {RTRegimeNormal, cst00, csosnVazio, "5102", ""},
        {RTRegimeNormal, cst00, csosnVazio, "5405", "CST 00 é inválido para CFOP 5405"},
        {RTRegimeNormal, cst41, csosnVazio, "5115", ""},
        {RTRegimeNormal, cst90, csosnVazio, "6102", "CST 90 é inválido para CFOP 6102"},
        {RTRegimeNormal, cst10, csosnVazio, "9999", ""},  // a code bound to no CFOP
        {RTRegimeNormal, cst00, csosn500, "5102", ""},    // the CSOSN counts only under the Simples
        {RTRegimeNormal, cst00, csosnVazio, " 5102", "CST 00 é inválido para CFOP  5102"},  // untrimmed
        {RTSimplesNacional, cstVazio, csosn500, "5401", ""},
        {RTSimplesNacional, cstVazio, csosn500, "5102", "CSOSN 500 é inválido para CFOP 5102"},
        {RTSimplesNacional, cstVazio, csosn102, "5102", ""},
        {RTSimplesNacional, cstVazio, csosn102, "5405", "CSOSN 102 é inválido para CFOP 5405"},
        {RTSimplesNacional, cstVazio, csosn900, "5104", ""},
        {RTSimplesNacional, cstVazio, csosn101, "5405", ""},
        {RTSimplesNacional, cst60, csosn400, "5405", "CSOSN 400 é inválido para CFOP 5405"},
    };
    for (const Case& c : cases) {
        TICMS icms;
        icms.CST = c.CST;
        icms.CSOSN = c.CSOSN;
        // The text from before shows that the function empties the message when it accepts, so a
        // caller may reuse one string for many items. Accepted and empty message always go
        // together, as the last check demands.
        std::string mensagem = "ANTERIOR";
        bool aceito = ValidaCSTParaCFOP(c.Regime, c.CFOP, icms, mensagem);
        EXPECT_EQ(mensagem, c.Mensagem) << c.CFOP;
        EXPECT_EQ(aceito, mensagem.empty()) << c.CFOP;
    }
}

TEST(ICMSCodesTest, CodeTextsGiveTheEmptyValueWhenTheyAreNone) {
    EXPECT_EQ(StrToCSTICMSDef("60"), cst60);
    EXPECT_EQ(StrToCSTICMSDef("00"), cst00);
    // The text must be exactly one of the codes: 060 is not shortened to 60 here, although SetCST
    // does so. The two sets are also kept apart, 102 being no CST and 60 no CSOSN. What does not
    // match gives the empty value and raises nothing.
    EXPECT_EQ(StrToCSTICMSDef("060"), cstVazio);
    EXPECT_EQ(StrToCSTICMSDef("102"), cstVazio);
    EXPECT_EQ(StrToCSTICMSDef(""), cstVazio);
    EXPECT_EQ(StrToCSOSNDef("102"), csosn102);
    EXPECT_EQ(StrToCSOSNDef("500"), csosn500);
    EXPECT_EQ(StrToCSOSNDef("60"), csosnVazio);
    EXPECT_EQ(StrToCSOSNDef("x"), csosnVazio);
}
