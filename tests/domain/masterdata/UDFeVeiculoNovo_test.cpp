/*
 * Checks how the vehicle data of one invoice item is stored in TEstProdutoMovimentoVeiculos and
 * read back. CarregaDoItem finds a row by note and sequence within the current company, Save
 * inserts one, and Assign makes an independent copy. Operation type and vehicle condition are
 * enums in memory and coded text in the table. The last test needs no database and covers a
 * different, global TVeiculo that holds a plate and an odometer reading.
 */
#include "domain/masterdata/UDFeVeiculoNovo.h"

#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace NFeVeiculo;

// Nothing is bound here, so callers put the values, quotes included, into the text themselves.
void Executa(const std::string& sql) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    q->ExecSQL();
}

std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }

class DFeVeiculoNovoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// Builds a filled record for item 2 of note 55. Operation, fuel, condition and species differ from
// the defaults, so a field lost in saving or loading does not pass unnoticed.
std::unique_ptr<TDFeVeiculoNovo> VeiculoCompleto() {
    auto r = TDFeVeiculoNovo::Create();
    r->IdNota = 55;
    r->IdPedido = 7;
    r->IdMovimento = 900;
    r->IdSequencia = 2;
    // The namespace has to be written out: with the using directive above, a plain TVeiculo could
    // also mean the global type and would be ambiguous.
    NFeVeiculo::TVeiculo& v = r->GetVeiculo();
    v.tpOp = TTipoOperacao::Outros;
    v.chassi = "9BWZZZ377VT004251";
    v.cCor = "A1";
    v.xCor = "PRATA ÉBANO";
    v.pot = "110";
    v.cilin = "1598";
    v.pesoL = "1200";
    v.pesoB = "1500";
    v.nSerie = "S1";
    v.tpComb = "16";
    v.nMotor = "M123";
    v.CMT = "1800";
    v.dist = "2465";
    v.anoMod = 2025;
    v.anoFab = 2024;
    v.tpPint = "S";
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = "N";
    v.condVeic = TCondicaoVeiculo::SemiAcabado;
    v.cMod = "123456";
    v.cCorDENATRAN = "02";
    v.lota = 5;
    v.tpRest = 0;
    return r;
}

}  // namespace

TEST_F(DFeVeiculoNovoTest, AnItemWithoutAVehicleRowKeepsTheDefaults) {
    Executa("INSERT INTO TEstProdutoMovimentoVeiculos (EMPRESA, IDNOTA, IDSEQUENCIA, TipoOperacao) "
            "VALUES (2, 55, 1, '1')");
    auto r = TDFeVeiculoNovo::Create();
    r->CarregaDoItem(55, 1);  // a row of another company
    r->CarregaDoItem(56, 1);
    // Neither call raises an error. The id left at 0 is how a caller can tell that no row was
    // loaded.
    EXPECT_EQ(r->IdNota, 0);
    // The default is not the first value of the list. An item without a row keeps VendaDireta,
    // whereas a row with a null or unknown code loads as VendaConcessionaria.
    EXPECT_EQ(r->GetVeiculo().tpOp, TTipoOperacao::VendaDireta);
    EXPECT_EQ(TipoOperacaoToStr(r->GetVeiculo().tpOp), "3");
    EXPECT_EQ(r->GetVeiculo().tpComb, "10");
    EXPECT_EQ(r->GetVeiculo().condVeic, TCondicaoVeiculo::Acabado);
    EXPECT_EQ(r->GetVeiculo().espVeic, 4);
    EXPECT_EQ(r->GetVeiculo().anoMod, 0);
    EXPECT_EQ(r->GetVeiculo().chassi, "");
}

TEST_F(DFeVeiculoNovoTest, SaveInsertsTheRowWithIntegersAsDecimalTextAndLoadsItBack) {
    auto r = VeiculoCompleto();
    r->State = rsEditing;  // there is no update: every save inserts
    r->Save();
    // Joining the columns checks them in one comparison, and since || yields null when any part is
    // null, an unfilled column fails it too. The leading 1 is the company, which the record adds
    // itself; Outros is stored as 0 and SemiAcabado as 3.
    EXPECT_EQ(Texto("SELECT EMPRESA || '|' || IDPEDIDO || '|' || IDMOVIMENTO || '|' || TipoOperacao || '|' || "
                    "CondicaoVeiculo || '|' || AnoModelo || '|' || AnoFabricacao || '|' || TipoVeiculo || '|' || "
                    "EspecieVeiculo || '|' || Lotacao || '|' || TipRestricao || '|' || DescricaoCor "
                    "FROM TEstProdutoMovimentoVeiculos WHERE IDNOTA = 55 AND IDSEQUENCIA = 2"),
              "1|7|900|0|3|2025|2024|6|1|5|0|PRATA ÉBANO");

    auto lido = TDFeVeiculoNovo::Create();
    lido->CarregaDoItem(55, 2);
    EXPECT_EQ(lido->IdNota, 55);
    EXPECT_EQ(lido->IdPedido, 7);
    EXPECT_EQ(lido->IdMovimento, 900);
    EXPECT_EQ(lido->IdSequencia, 2);
    const NFeVeiculo::TVeiculo& a = r->GetVeiculo();
    const NFeVeiculo::TVeiculo& b = lido->GetVeiculo();
    EXPECT_EQ(b.tpOp, a.tpOp);
    EXPECT_EQ(b.condVeic, a.condVeic);
    EXPECT_EQ(b.chassi, a.chassi);
    EXPECT_EQ(b.xCor, a.xCor);
    EXPECT_EQ(b.cilin, a.cilin);
    EXPECT_EQ(b.tpComb, a.tpComb);
    EXPECT_EQ(b.dist, a.dist);
    EXPECT_EQ(b.anoMod, 2025);
    EXPECT_EQ(b.anoFab, 2024);
    EXPECT_EQ(b.tpVeic, 6);
    EXPECT_EQ(b.espVeic, 1);
    EXPECT_EQ(b.lota, 5);
    EXPECT_EQ(b.cMod, a.cMod);
    EXPECT_EQ(b.cCorDENATRAN, a.cCorDENATRAN);

    // Saving the same item again inserts again, and the table's key refuses it.
    EXPECT_THROW(r->Save(), EDatabaseError);
}

TEST_F(DFeVeiculoNovoTest, CodedValuesOutsideTheirListsLoadAsTheFirstValue) {
    struct Caso {
        const char* TipoOperacao;
        const char* Condicao;
        TTipoOperacao TipoEsperado;
        TCondicaoVeiculo CondicaoEsperada;
    } casos[] = {
        {"1", "1", TTipoOperacao::VendaConcessionaria, TCondicaoVeiculo::Acabado},
        {"2", "2", TTipoOperacao::FaturamentoDireto, TCondicaoVeiculo::Inacabado},
        {"0", "3", TTipoOperacao::Outros, TCondicaoVeiculo::SemiAcabado},
        {"9", "0", TTipoOperacao::VendaConcessionaria, TCondicaoVeiculo::Acabado},
        {nullptr, nullptr, TTipoOperacao::VendaConcessionaria, TCondicaoVeiculo::Acabado},
    };
    // Numbers the cases 1 to 5, giving each its own row under note 70 and naming the failing case
    // in the message.
    int seq = 0;
    for (const auto& caso : casos) {
        ++seq;
        // Turns a code into an SQL literal: "9" becomes '9' in quotes, while a null pointer
        // becomes the bare word NULL.
        auto valor = [](const char* t) { return t ? std::string("'") + t + "'" : std::string("NULL"); };
        Executa("INSERT INTO TEstProdutoMovimentoVeiculos (EMPRESA, IDNOTA, IDSEQUENCIA, TipoOperacao, "
                "CondicaoVeiculo) VALUES (1, 70, " +
                std::to_string(seq) + ", " + valor(caso.TipoOperacao) + ", " + valor(caso.Condicao) + ")");
        auto r = TDFeVeiculoNovo::Create();
        r->CarregaDoItem(70, seq);
        EXPECT_EQ(r->GetVeiculo().tpOp, caso.TipoEsperado) << seq;
        EXPECT_EQ(r->GetVeiculo().condVeic, caso.CondicaoEsperada) << seq;
    }
}

TEST_F(DFeVeiculoNovoTest, AssignCopiesTheIdsAndTheVehicle) {
    auto origem = VeiculoCompleto();
    auto copia = TDFeVeiculoNovo::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdNota, 55);
    EXPECT_EQ(copia->IdPedido, 7);
    EXPECT_EQ(copia->IdMovimento, 900);
    EXPECT_EQ(copia->IdSequencia, 2);
    EXPECT_EQ(copia->GetVeiculo().chassi, "9BWZZZ377VT004251");
    EXPECT_EQ(copia->GetVeiculo().lota, 5);
    EXPECT_EQ(copia->GetVeiculo().tpOp, TTipoOperacao::Outros);
    // Changing the source afterwards shows that the copy holds its own vehicle and does not share
    // the source's.
    origem->GetVeiculo().chassi = "OUTRO";
    EXPECT_EQ(copia->GetVeiculo().chassi, "9BWZZZ377VT004251");
}

// The leading :: below picks the global type over the one from NFeVeiculo. Both values stay text,
// the odometer included.
TEST(Veiculo, HoldsPlateAndOdometer) {
    ::TVeiculo v = Veiculo("ABC1D23", "12345");
    EXPECT_EQ(v.Placa, "ABC1D23");
    EXPECT_EQ(v.Km, "12345");
}
