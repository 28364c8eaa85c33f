// The cost-centre and asset apportionment: the link kinds and their
// columns, share types, deleting a source's shares, and lists written and
// read back against the target schema.
#include "domain/finance/ULancamentoCentroCusto.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace LC = ULancamentoCentroCusto;

namespace {

// Checks how a source's value is shared among cost centres and assets, from the mapping of link
// kinds to columns up to writing, reading, copying and deleting lists of shares in TCCUMOVIMENTO.
// A link, made of a kind and an id, picks the column that holds the source's id, and saving,
// loading and deleting all depend on it. Rows are prepared either by Linha, straight in SQL, or by
// ListaDeCentros, through the classes. Saving only adds rows, so a source that is saved again must
// first delete its shares of both kinds.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }
double Numero(const std::string& sql) { return SelectValueParams(sql, {}).AsDouble(); }

TEST(VinculoCentroCustoTest, EachLinkKindNamesItsColumn) {
    struct Caso {
        int Tipo;
        const char* Coluna;
    } casos[] = {
        {0, ""},
        {1, "IdPagDocumento"},
        {2, "IdRecDocumento"},
        {3, "IdRegistro"},
        {4, "IdCtaLancamento"},
        {5, "IdCustoCredito"},
        {6, "IdColLancamento"},
        {7, ""},
        {127, ""},
        {128, ""},
        {129, "IdPagDocumento"},  // read modulo 128
        {134, "IdColLancamento"},
        {135, ""},
        {255, ""},
    };
    // Only the low seven bits choose the column: 129 is read as 1 and 134 as 6, while 128 becomes
    // 0 and 255 becomes 127, neither of which has one. An unknown kind gives an empty name here;
    // it is the callers that build SQL from it that throw.
    for (const Caso& caso : casos) {
        EXPECT_EQ(ColunaVinculoCentroCusto(uint8_t(caso.Tipo)), caso.Coluna) << caso.Tipo;
    }
    RVinculoCentroCusto vinculo = VinculoCentroCusto(2, 45);
    EXPECT_EQ(vinculo.TipoVinculo, 2);
    EXPECT_EQ(vinculo.Id, 45);
}

TEST(VinculoCentroCustoTest, ShareTypesAreOneLetter) {
    struct Caso {
        const char* Texto;
        int Tipo;
    } leitura[] = {{"R", 0}, {"P", 1}, {"L", 2}, {"", 0}, {"X", 0}, {"l", 0}, {"PL", 0}};
    // The match is exact and case-sensitive, so "l", "PL" and an empty text all fall back to 0,
    // the same value as "R".
    for (const auto& caso : leitura) {
        EXPECT_EQ(TipoDeTexto(caso.Texto), caso.Tipo) << caso.Texto;
    }
    struct Escrita {
        int Tipo;
        const char* Texto;
    } escrita[] = {{0, "R"}, {1, "P"}, {2, "L"}, {3, "R"}};
    // Type 3 has no letter and is written as "R", so it would come back as 0 when read.
    for (const auto& caso : escrita) {
        EXPECT_EQ(TextoDeTipo(uint8_t(caso.Tipo)), caso.Texto) << caso.Tipo;
    }
}

// Gives each test its own database, a current user, two cost centres and one asset. The database
// is the first member, so it already exists when SetUp runs its inserts, and it is destroyed after
// the services and the user.
class LancamentoCentroCustoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Usuario = TUsuario::Create("FINANCEIRO");
        // This id is what a saved share is expected to carry in IDUSUARIO.
        Usuario->IdUsuario = 7;
        UsuarioAtual = Usuario.get();
        // Cost centres 10 and 11 and asset 20 have to be real rows, because Localiza looks them up
        // and loading a list drops shares whose cost centre or asset is missing.
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 10, 'FROTA', 'S')");
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 11, 'OBRAS', 'S')");
        ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (20, 'CAMINHÃO', 1, 'S')");
    }

    // A share row written straight into the table (0 ids as NULL).
    void Linha(int empresa, int id, const char* tipo, int tipoLancamento, const std::string& coluna, int idOrigem,
               int idCentroCusto = 10, int idPatrimonio = 0) {
        auto numero = [](int valor) { return valor ? std::to_string(valor) : std::string("NULL"); };
        // The link column is joined into the statement as text because a column name cannot be
        // passed as a parameter. The value is fixed at 1, as the tests that use these rows look at
        // which ones survive or load and not at amounts.
        ExecSQL("INSERT INTO TCCUMOVIMENTO (EMPRESA, IDMOVIMENTO, TIPO, TIPOLANCAMENTO, " + coluna +
                ", IDCENTROCUSTO, IDPATRIMONIO, VALOR) VALUES (" + std::to_string(empresa) + ", " + std::to_string(id) +
                ", '" + tipo + "', " + std::to_string(tipoLancamento) + ", " + std::to_string(idOrigem) + ", " +
                numero(idCentroCusto) + ", " + numero(idPatrimonio) + ", 1)");
    }

    // Builds two shares, 200 and 100, that add up to the base value of 300. Date, client, note,
    // record and period are set on the list alone, and Save copies them to each row. The
    // additional value of 5 on the first share is there to show that it survives a copy of the
    // list but not a trip through the table.
    std::unique_ptr<TLancamentosCentroCusto> ListaDeCentros(RVinculoCentroCusto vinculo) {
        auto lista = TLancamentosCentroCusto::Create(LC::LancamentoCentroCusto);
        lista->Vinculo = vinculo;
        lista->Data = SysUtils::EncodeDate(2026, 3, 15);
        lista->ValorBase = 300;
        lista->ClienteFornecedor = "POSTO BOA VIAGEM";
        lista->Observacao = "COMBUSTÍVEL";
        lista->IdRegistro = 71;
        lista->IdPeriodo = 4;
        lista->Adiciona(TLancamentoCentroCusto::CreateCentroCusto(TCentroCusto::Localiza(10), 200, 5));
        lista->Adiciona(TLancamentoCentroCusto::CreateCentroCusto(TCentroCusto::Localiza(11), 100, 0));
        return lista;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

TEST_F(LancamentoCentroCustoTest, DeletingASourcesSharesTouchesThatKindSourceAndCompanyOnly) {
    Linha(1, 1, "R", 1, "IdRecDocumento", 45);  // the one to go
    Linha(1, 2, "P", 1, "IdRecDocumento", 45);  // any share type goes
    Linha(1, 3, "R", 0, "IdRecDocumento", 45);  // a cost-centre share of the receivable
    Linha(1, 4, "R", 1, "IdRecDocumento", 46);  // another receivable
    Linha(1, 5, "R", 1, "IdPagDocumento", 45);  // a payable of the same number
    Linha(2, 6, "R", 1, "IdRecDocumento", 45);  // another company
    // Rows 1 and 2 match on kind, source and company, whatever their share type. Rows 3 to 6 each
    // differ from row 1 in a single respect, so a condition left out of the delete would lower the
    // count below 4.
    ExcluiLancamentosCentroCusto(LC::LancamentoPatrimonio, VinculoCentroCusto(LC::VinculoReceber, 45));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE IDMOVIMENTO IN (1, 2)"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO"), 4);

    // A link kind without a column is refused before anything runs.
    EXPECT_THROW(ExcluiLancamentosCentroCusto(LC::LancamentoCentroCusto, VinculoCentroCusto(0, 45)),
                 DovInvalidArgument);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO"), 4);
}

TEST_F(LancamentoCentroCustoTest, AListWritesEveryShareWithTheSourceAndTheListsFields) {
    // Company 1 already reaches id 8, so the new shares must get 9 and 10. Company 2's 40 is there
    // to show that numbering looks at one company only; otherwise the first share would get 41.
    ExecSQL("INSERT INTO TCCUMOVIMENTO (EMPRESA, IDMOVIMENTO) VALUES (1, 8)");
    ExecSQL("INSERT INTO TCCUMOVIMENTO (EMPRESA, IDMOVIMENTO) VALUES (2, 40)");
    auto lista = ListaDeCentros(VinculoCentroCusto(LC::VinculoPagar, 312));
    lista->GetLancamento(0).Tipo = 2;  // every share is written as "R"
    lista->GetLancamento(1).TipoLancamento = LC::LancamentoPatrimonio;  // the list's kind wins
    // 250 plus 7 characters make 257, two over the limit, so the final "Ú!" must go. Counting
    // bytes instead would cut earlier, since accented letters take more than one byte in UTF-8.
    lista->Observacao = std::string(250, 'x') + "ÇÃOÉÍÚ!";
    EXPECT_TRUE(lista->Save());

    EXPECT_EQ(lista->GetLancamento(0).IdMovimento, 9);
    EXPECT_EQ(lista->GetLancamento(1).IdMovimento, 10);
    const std::string linha = "SELECT %s FROM TCCUMOVIMENTO WHERE IDMOVIMENTO = 9";
    // Puts a column or a whole expression in place of %s, so that each check below reads one field
    // of the first share's row.
    auto campo = [&](const std::string& coluna) { return SysUtils::StringReplace(linha, "%s", coluna); };
    EXPECT_EQ(Valor(campo("EMPRESA")), 1);
    EXPECT_EQ(Valor(campo("IDUSUARIO")), 7);
    EXPECT_EQ(Texto(campo("TIPO")), "R");
    // COALESCE to -1 tells a NULL from a stored 0: the kind must really be written as 0, while the
    // unused asset id further down must be NULL.
    EXPECT_EQ(Valor(campo("COALESCE(TIPOLANCAMENTO, -1)")), 0);
    EXPECT_EQ(Valor(campo("IDCENTROCUSTO")), 10);
    EXPECT_EQ(Valor(campo("COALESCE(IDPATRIMONIO, -1)")), -1);
    EXPECT_EQ(Texto(campo("CAST(DATA AS VARCHAR(10))")), "2026-03-15");
    EXPECT_DOUBLE_EQ(Numero(campo("VALOR")), 200);
    EXPECT_DOUBLE_EQ(Numero(campo("VALORBASE")), 300);
    EXPECT_EQ(Texto(campo("CLIENTEFORNECEDOR")), "POSTO BOA VIAGEM");
    // The first 255 characters, accents counted as one.
    EXPECT_EQ(Texto(campo("OBSERVACAO")), std::string(250, 'x') + "ÇÃOÉÍ");
    EXPECT_EQ(Valor(campo("IDREGISTRO")), 71);
    EXPECT_EQ(Valor(campo("IDPERIODO")), 4);
    // ORIGEM keeps the link kind, here 1 for a payable, next to the source's id in its own column.
    EXPECT_EQ(Valor(campo("ORIGEM")), 1);
    EXPECT_EQ(Valor(campo("IdPagDocumento")), 312);
    EXPECT_EQ(Valor(campo("COALESCE(IdRecDocumento, -1)")), -1);
    // The second share was marked as an asset share before the save, yet its row takes kind 0 from
    // the list.
    EXPECT_EQ(Valor("SELECT COALESCE(TIPOLANCAMENTO, -1) FROM TCCUMOVIMENTO WHERE IDMOVIMENTO = 10"), 0);
    EXPECT_EQ(Valor("SELECT IDCENTROCUSTO FROM TCCUMOVIMENTO WHERE IDMOVIMENTO = 10"), 11);
    // Save also changes the share in memory: the type set to 2 above is 0 afterwards, in line with
    // the "R" in the row.
    EXPECT_EQ(lista->GetLancamento(0).Tipo, 0);
    EXPECT_DOUBLE_EQ(Numero("SELECT SUM(VALOR) FROM TCCUMOVIMENTO WHERE IdPagDocumento = 312"), 300);
}

TEST_F(LancamentoCentroCustoTest, EachLinkKindStoresTheSourceInItsColumn) {
    struct Caso {
        uint8_t Tipo;
        const char* Coluna;
    } casos[] = {
        {LC::VinculoPagar, "IdPagDocumento"},
        {LC::VinculoReceber, "IdRecDocumento"},
        {LC::VinculoRegistro, "IdRegistro"},
        {LC::VinculoLancamentoConta, "IdCtaLancamento"},
        {LC::VinculoCustoCredito, "IdCustoCredito"},
        {LC::VinculoLancamentoColaborador, "IdColLancamento"},
    };
    for (const Caso& caso : casos) {
        // Each kind starts from an empty table, so the counts below see only the two rows of its
        // own list.
        ExecSQL("DELETE FROM TCCUMOVIMENTO");
        // The id differs for each kind, 501 for kind 1 up to 506 for kind 6, so an id stored in
        // the wrong column is not found. For the record kind the column is also a field of the
        // list: the link's 503 must win over the 71 that ListaDeCentros puts in IdRegistro.
        auto lista = ListaDeCentros(VinculoCentroCusto(caso.Tipo, 500 + caso.Tipo));
        lista->Save();
        const std::string coluna = caso.Coluna;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE " + coluna + " = " + std::to_string(500 + caso.Tipo) +
                        " AND ORIGEM = " + std::to_string(caso.Tipo)),
                  2)
            << coluna;

        // Loading through the same link must find both shares and leave that link on the list, so
        // that a later save goes to the same source.
        auto lida = TLancamentosCentroCusto::Create(LC::LancamentoCentroCusto);
        lida->Carrega(VinculoCentroCusto(caso.Tipo, 500 + caso.Tipo));
        EXPECT_EQ(lida->GetQuantidade(), 2) << coluna;
        EXPECT_EQ(lida->Vinculo.TipoVinculo, caso.Tipo) << coluna;
        EXPECT_EQ(lida->Vinculo.Id, 500 + caso.Tipo) << coluna;
    }
}

TEST_F(LancamentoCentroCustoTest, AListReadsBackWhatItWrote) {
    auto lista = ListaDeCentros(VinculoCentroCusto(LC::VinculoReceber, 45));
    lista->IdCustoCredito = 0;
    lista->Save();

    auto lida = TLancamentosCentroCusto::Create(LC::LancamentoCentroCusto);
    lida->Carrega(VinculoCentroCusto(LC::VinculoReceber, 45));
    EXPECT_EQ(lida->Vinculo.TipoVinculo, LC::VinculoReceber);
    EXPECT_EQ(lida->Vinculo.Id, 45);
    EXPECT_EQ(lida->IdRegistro, 71);
    EXPECT_EQ(lida->IdPeriodo, 4);
    EXPECT_EQ(lida->ClienteFornecedor, "POSTO BOA VIAGEM");
    EXPECT_EQ(lida->Observacao, "COMBUSTÍVEL");
    ASSERT_EQ(lida->GetQuantidade(), 2);
    // The order in which shares are loaded is not assumed, so the one of cost centre 10 is picked
    // by its id.
    const TLancamentoCentroCusto& primeiro = lida->GetLancamento(0).IdCentroCusto == 10 ? lida->GetLancamento(0)
                                                                                         : lida->GetLancamento(1);
    EXPECT_DOUBLE_EQ(primeiro.Valor, 200);
    EXPECT_DOUBLE_EQ(primeiro.ValorAdicional, 0);  // never stored
    EXPECT_EQ(primeiro.Tipo, 0);
    EXPECT_EQ(primeiro.TipoLancamento, LC::LancamentoCentroCusto);
    EXPECT_DOUBLE_EQ(double(primeiro.Data), double(SysUtils::EncodeDate(2026, 3, 15)));
    // Loading brings the cost centre itself along with its id, and the share points back to the
    // list that holds it.
    ASSERT_NE(primeiro.CentroCusto(), nullptr);
    EXPECT_EQ(primeiro.CentroCusto()->Descricao, "FROTA");
    EXPECT_EQ(primeiro.Lista, lida.get());
}

TEST_F(LancamentoCentroCustoTest, LoadingReadsOnlyTheListsKindOfRSharesAndSkipsMissingCostCentres) {
    // Just one row fits each kind of list: row 1 for cost centres and row 4 for assets. The others
    // fail on a missing cost centre, the share type, the source or the company.
    Linha(1, 1, "R", 0, "IdRecDocumento", 45, 10);
    Linha(1, 2, "R", 0, "IdRecDocumento", 45, 99);  // its cost centre is gone
    Linha(1, 3, "P", 0, "IdRecDocumento", 45, 11);  // not an "R" share
    Linha(1, 4, "R", 1, "IdRecDocumento", 45, 0, 20);  // an asset share
    Linha(1, 5, "R", 0, "IdRecDocumento", 46, 11);  // another receivable
    Linha(2, 6, "R", 0, "IdRecDocumento", 45, 11);  // another company
    // Linha does not fill Indice, so a value is set here to see that loading reads it.
    ExecSQL("UPDATE TCCUMOVIMENTO SET Indice = 0.25, ORIGEM = 2 WHERE IDMOVIMENTO = 1");

    auto centros = TLancamentosCentroCusto::Create(LC::LancamentoCentroCusto);
    centros->Carrega(VinculoCentroCusto(LC::VinculoReceber, 45));
    // Cost centre 99 does not exist, so row 2 is left out altogether and does not turn into a
    // share without a cost centre.
    ASSERT_EQ(centros->GetQuantidade(), 1);
    EXPECT_EQ(centros->GetLancamento(0).IdMovimento, 1);
    EXPECT_DOUBLE_EQ(centros->GetLancamento(0).Indice, 0.25);

    auto patrimonios = TLancamentosCentroCusto::Create(LC::LancamentoPatrimonio);
    patrimonios->Carrega(VinculoCentroCusto(LC::VinculoReceber, 45));
    ASSERT_EQ(patrimonios->GetQuantidade(), 1);
    const TLancamentoCentroCusto& parte = patrimonios->GetLancamento(0);
    EXPECT_EQ(parte.IdMovimento, 4);
    EXPECT_EQ(parte.IdPatrimonio, 20);
    EXPECT_EQ(parte.TipoLancamento, LC::LancamentoPatrimonio);
    ASSERT_NE(parte.Patrimonio(), nullptr);
    EXPECT_EQ(parte.Patrimonio()->Descricao, "CAMINHÃO");
    // An asset share leaves IDCENTROCUSTO as NULL, and loading it must give a null cost centre and
    // no error.
    EXPECT_EQ(parte.CentroCusto(), nullptr);

    // An asset that is gone is skipped too; loading again starts afresh.
    ExecSQL("DELETE FROM TCCUPatrimonio");
    patrimonios->Carrega(VinculoCentroCusto(LC::VinculoReceber, 45));
    EXPECT_EQ(patrimonios->GetQuantidade(), 0);
    // Kind 9 has no column, so loading is refused with the same exception as deleting.
    EXPECT_THROW(patrimonios->Carrega(VinculoCentroCusto(9, 45)), DovInvalidArgument);
}

TEST_F(LancamentoCentroCustoTest, SavingTwiceWithoutDeletingDuplicatesTheShares) {
    auto lista = ListaDeCentros(VinculoCentroCusto(LC::VinculoReceber, 45));
    // Save inserts with new ids and does not look for rows already written for the link, so two
    // calls leave 2 + 2 = 4 rows with four different ids.
    lista->Save();
    lista->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE IdRecDocumento = 45"), 4);
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT IDMOVIMENTO) FROM TCCUMOVIMENTO"), 4);

    // What a source's save does: delete both kinds, then write again.
    ExcluiLancamentosCentroCusto(LC::LancamentoPatrimonio, lista->Vinculo);
    // A delete covers only the kind it is given, so both calls are needed to clear a source. This
    // one removes the four cost-centre rows, and the save after it brings the count to 2.
    ExcluiLancamentosCentroCusto(LC::LancamentoCentroCusto, lista->Vinculo);
    lista->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE IdRecDocumento = 45"), 2);
}

TEST_F(LancamentoCentroCustoTest, ASharesCostCentreOrAssetMustBeGiven) {
    try {
        TLancamentoCentroCusto::CreateCentroCusto(nullptr, 1, 0);
        // ADD_FAILURE records the failure and carries on, so the asset half is still checked if
        // the first factory does not throw.
        ADD_FAILURE();
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "Centro de Custo não definido!");
    }
    try {
        TLancamentoCentroCusto::CreatePatrimonio(nullptr, 1, 0);
        ADD_FAILURE();
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "Patrimônio não definido!");
    }
    // The asset factory sets the kind by itself and leaves the cost centre id at 0, so a share
    // points at one or the other.
    auto parte = TLancamentoCentroCusto::CreatePatrimonio(TPatrimonio::Localiza(20), 50, 7);
    EXPECT_EQ(parte->TipoLancamento, LC::LancamentoPatrimonio);
    EXPECT_EQ(parte->IdPatrimonio, 20);
    EXPECT_EQ(parte->IdCentroCusto, 0);
    EXPECT_DOUBLE_EQ(parte->Valor, 50);
    EXPECT_DOUBLE_EQ(parte->ValorAdicional, 7);
}

TEST_F(LancamentoCentroCustoTest, ACopyOfAListOwnsCopiesOfItsShares) {
    auto lista = ListaDeCentros(VinculoCentroCusto(LC::VinculoLancamentoConta, 88));
    lista->IdCustoCredito = 3;
    // The target starts as a list of the other kind with a share of its own, so Assign has to
    // replace both: the count must end at 2 and not 3.
    auto copia = TLancamentosCentroCusto::Create(LC::LancamentoPatrimonio);
    copia->Adiciona(TLancamentoCentroCusto::CreatePatrimonio(TPatrimonio::Localiza(20), 1, 0));
    copia->Assign(*lista);

    EXPECT_EQ(copia->TipoLancamento, LC::LancamentoCentroCusto);
    EXPECT_EQ(copia->Vinculo.TipoVinculo, LC::VinculoLancamentoConta);
    EXPECT_EQ(copia->Vinculo.Id, 88);
    EXPECT_DOUBLE_EQ(double(copia->Data), double(lista->Data));
    EXPECT_DOUBLE_EQ(copia->ValorBase, 300);
    EXPECT_EQ(copia->IdCustoCredito, 3);
    EXPECT_EQ(copia->IdRegistro, 71);
    EXPECT_EQ(copia->IdPeriodo, 4);
    EXPECT_EQ(copia->ClienteFornecedor, "POSTO BOA VIAGEM");
    EXPECT_EQ(copia->Observacao, "COMBUSTÍVEL");
    ASSERT_EQ(copia->GetQuantidade(), 2);
    const TLancamentoCentroCusto& parte = copia->GetLancamento(0);
    // Copied shares must point to their new list. A pointer still aimed at the original would
    // dangle after the reset below.
    EXPECT_EQ(parte.Lista, copia.get());
    EXPECT_DOUBLE_EQ(parte.Valor, 200);
    EXPECT_DOUBLE_EQ(parte.ValorAdicional, 5);
    ASSERT_NE(parte.CentroCusto(), nullptr);
    // The cost centre is copied as well: another object with the same description, which lets the
    // copy outlive the original.
    EXPECT_NE(parte.CentroCusto(), lista->GetLancamento(0).CentroCusto());
    EXPECT_EQ(parte.CentroCusto()->Descricao, "FROTA");

    // The copy stands alone once the original is gone.
    lista.reset();
    copia->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE IdCtaLancamento = 88 AND VALORBASE = 300"), 2);
}

// Another connection takes the id the save has just read: the trigger, once,
// writes a row of that id first, so the save's own INSERT collides.
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaId;
SET TERM ^ ;
CREATE TRIGGER TCCUMOVIMENTO_TomaId FOR TCCUMOVIMENTO BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GTomaId, 1) = 1) THEN
    INSERT INTO TCCUMOVIMENTO (EMPRESA, IDMOVIMENTO, TIPO) VALUES (NEW.EMPRESA, NEW.IDMOVIMENTO, 'P');
END^
SET TERM ; ^
)";

// Stands outside the fixture because its database needs the extra trigger. The first INSERT draws
// 1 from the sequence and plants a row with the same id; that planted row fires the trigger too
// but draws 2, so it does not repeat itself. The share's own INSERT then collides and the
// statement is undone, planted row included. Firebird does not roll sequences back, so the second
// attempt draws a higher number and goes through.
TEST(LancamentoCentroCustoColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    // A blank cost centre is enough for the factory, so no rows have to be set up first.
    auto parte = TLancamentoCentroCusto::CreateCentroCusto(TCentroCusto::Create(), 10, 0);
    EXPECT_NO_THROW(parte->Save());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE TIPO = 'R'"), 1);
    // After the retry the object must hold the id of the row that was really written.
    EXPECT_EQ(Valor("SELECT IDMOVIMENTO FROM TCCUMOVIMENTO WHERE TIPO = 'R'"), parte->IdMovimento);
}

}  // namespace
