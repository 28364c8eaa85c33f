/*
 * Round-trips the service-acquisition data of a purchase invoice through the TNFNNota table, and
 * checks the freight type that goes with each invoice model. Data travels from object to query
 * builder to row in GravaNota, and from row to dataset to object in CarregaNota, so a test has to
 * write an invoice number before it can read it back. The freight test touches no table and does
 * without the fixture.
 */
#include "domain/purchasing/UNotaAquisicaoServico.h"

#include "domain/purchasing/UFreteNota.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the invoice row (company 1) with the data, as the invoice's own
// save hands it its statement.
void GravaNota(int idNota, TNotaAquisicaoServico& dados, TQueryKind tipo = qkInsert) {
    TQueryBuilder builder;
    builder.Start(tipo, "TNFNNota");
    // On an insert the key goes in as fields, on an update as conditions; an update without them
    // would rewrite each row of the table.
    if (tipo == qkInsert) {
        builder.AddField("Empresa", Variant(1));
        builder.AddField("IdNota", Variant(idNota));
    } else {
        builder.AddWhere("Empresa", Variant(1));
        builder.AddWhere("IdNota", Variant(idNota));
    }
    // Grava gets the same builder that holds the key, so key and service columns leave in the
    // single statement Execute runs.
    dados.Grava(builder);
    builder.Execute();
}

void CarregaNota(int idNota, TNotaAquisicaoServico& dados) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM TNFNNota WHERE Empresa = 1 AND IdNota = :IdNota");
    q->ParamByName("IdNota").SetAsInteger(idNota);
    // A failed ASSERT leaves only this helper: Carrega is skipped, but the calling test goes on
    // with its object unchanged.
    ASSERT_TRUE(OpenQuery(q));
    dados.Carrega(q->DataSet());
}

class NotaAquisicaoServicoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(NotaAquisicaoServicoTest, TheDataGoesIntoTheInvoiceRowAndReadsBack) {
    TNotaAquisicaoServico dados;
    // Five decimals on purpose: a column or conversion that rounded to cents would give back
    // 1234.57 and fail below.
    dados.ValorOperacao = 1234.56789;
    dados.ValorReducaoBaseCalculo = 10.5;
    dados.ValorCobradoParaTerceiros = 3.25;
    dados.ServicosNaoTributadosICMS = 7.75;
    dados.ClasseConsumo = "03";
    dados.TipoAssinante = 2;
    dados.Transporte.CTeIdCidadeOrigem = 3998;
    dados.Transporte.CTeIdCidadeDestino = 4001;
    dados.Transporte.CTeIdCidadeEnvio = 4002;
    dados.Transporte.CTeTipo = 1;
    dados.EnergiaEletrica.TipoLigacao = 3;
    dados.EnergiaEletrica.GrupoTensao = -1;
    GravaNota(1, dados);

    TNotaAquisicaoServico lidos;
    CarregaNota(1, lidos);
    EXPECT_DOUBLE_EQ(lidos.ValorOperacao, 1234.56789);
    EXPECT_DOUBLE_EQ(lidos.ValorReducaoBaseCalculo, 10.5);
    EXPECT_DOUBLE_EQ(lidos.ValorCobradoParaTerceiros, 3.25);
    EXPECT_DOUBLE_EQ(lidos.ServicosNaoTributadosICMS, 7.75);
    EXPECT_EQ(lidos.ClasseConsumo, "03");
    EXPECT_EQ(lidos.TipoAssinante, 2);
    EXPECT_EQ(lidos.Transporte.CTeIdCidadeOrigem, 3998);
    EXPECT_EQ(lidos.Transporte.CTeIdCidadeDestino, 4001);
    EXPECT_EQ(lidos.Transporte.CTeIdCidadeEnvio, 4002);
    EXPECT_EQ(lidos.Transporte.CTeTipo, 1);
    EXPECT_EQ(lidos.EnergiaEletrica.TipoLigacao, 3);
    EXPECT_EQ(lidos.EnergiaEletrica.GrupoTensao, -1);

    // An update of the row carries them the same way.
    lidos.ClasseConsumo = "07";
    // City id 0 means no city and is stored as NULL, so the row that held 4002 must now be found
    // by IS NULL.
    lidos.Transporte.CTeIdCidadeEnvio = 0;
    GravaNota(1, lidos, qkUpdate);
    EXPECT_EQ(VarToStr(SelectValue("SELECT ClasseConsumo FROM TNFNNota WHERE IdNota = 1")), "07");
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TNFNNota WHERE IdNota = 1 AND CTeIdCidadeEnvio IS NULL").AsInteger(), 1);
}

TEST_F(NotaAquisicaoServicoTest, AnInvoiceWithoutServiceDataStoresZerosAndNoCities) {
    TNotaAquisicaoServico dados;
    GravaNota(2, dados);
    for (const char* coluna : {"CTeIdCidadeOrigem", "CTeIdCidadeDestino", "CTeIdCidadeEnvio"}) {
        EXPECT_EQ(SelectValue(std::string("SELECT COUNT(*) FROM TNFNNota WHERE IdNota = 2 AND ") + coluna + " IS NULL")
                      .AsInteger(),
                  1)
            << coluna;
    }
    // The target is filled first, so the zeros and empty text expected below prove that Carrega
    // overwrites old values and does not merely leave the defaults of a new object.
    TNotaAquisicaoServico lidos;
    lidos.ClasseConsumo = "99";
    lidos.Transporte.CTeIdCidadeOrigem = 5;
    lidos.ValorOperacao = 1;
    CarregaNota(2, lidos);
    EXPECT_EQ(lidos.ClasseConsumo, "");
    EXPECT_EQ(lidos.Transporte.CTeIdCidadeOrigem, 0);
    EXPECT_DOUBLE_EQ(lidos.ValorOperacao, 0);
    EXPECT_EQ(lidos.TipoAssinante, 0);
}

TEST(FreteNota, OnlyTheModelsWithoutFreightStartAtModality9) {
    // "1b" is matched without regard to case, while other codes and the empty one give an empty
    // type, not "9".
    struct Caso {
        const char* modelo;
        const char* tipo;
    } casos[] = {{"01", "9"}, {"1B", "9"}, {"1b", "9"}, {"55", ""}, {"57", ""}, {"04", ""}, {"", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(FreteNotaTipoDoModelo(c.modelo), c.tipo) << c.modelo;
    }
    TFreteNota frete;
    EXPECT_EQ(frete.FreteNotaTipo, "");
    EXPECT_EQ(frete.FreteNotaValor, 0);
    EXPECT_FALSE(frete.FreteNotaInclusoICMS);
    EXPECT_FALSE(frete.FreteExtraDistribui);
}
