/*
 * Runs the acquirer record and its list of accepted brands against a real database, comparing what
 * the objects say with what plain SQL finds. An acquirer is stored as a person row plus a row per
 * company under the same id, and its brand links are saved and loaded along with it. The record's
 * State decides what Validate checks and whether a save inserts or updates. Company 1 is the
 * current one throughout, and rows of company 2 are planted to show that they are left alone.
 */
#include "domain/finance/UAdquirente.h"

#include "domain/masterdata/UCliente.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reads a single value, with each "?" taking the next entry of valores, so an expectation looks at
// the stored row and not at the object that wrote it.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// A link to a pre-registered brand (id = code + 1) of company 1.
std::unique_ptr<TBandeiraAdquirente> Link(TpcnBandeiraCartao tipo, Currency taxaDebito, Currency taxaCredito) {
    auto link = TBandeiraAdquirente::Create();
    link->Empresa = 1;
    // The brand is loaded, not just numbered, because a link whose brand has no stored record is
    // refused on saving. With the id rule above, bcVisa is brand 1 and bcMasterCard brand 2.
    // IdAdquirente stays unset here; it is filled in when the acquirer saves its list.
    link->Bandeira->Load(int(tipo) + 1);
    link->TaxaDebito = taxaDebito;
    link->TaxaCredito = taxaCredito;
    return link;
}

// Gives back the message of the DovException that Save throws, or an empty text when the save goes
// through. An exception of another type is not caught and fails the test.
std::string FalhaAoGravar(TActiveRecord& registro) {
    try {
        registro.Save();
    } catch (const DovException& e) {
        return e.what();
    }
    return {};
}

// Members are built in the order declared and destroyed in reverse, so Servicos starts once Db
// exists and ends before it goes. GoogleTest makes a new fixture for each test, which is why tests
// can count rows of a whole table.
class AdquirenteTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(AdquirenteTest, ANewAcquirerIsFirstAClient) {
    // The name loses its outer blanks and the CNPJ everything but its digits at creation, before
    // any save.
    auto rede = TAdquirente::Create("  Rede S.A.  ", "01.425.787/0001-04");
    EXPECT_EQ(rede->GetNome(), "Rede S.A.");
    EXPECT_EQ(rede->GetCNPJ(), "01425787000104");
    EXPECT_EQ(rede->Empresa, 1);
    EXPECT_TRUE(rede->Ativa);
    rede->IdContaFinanceira = 4;
    rede->DiasCompensacaoDebito = 1;
    rede->FormatoArquivo = 1;
    rede->Save();

    int id = rede->IdAdquirente;
    ASSERT_GT(id, 0);
    // After the insert the record is in editing state, which makes the second Save below an update
    // instead of another client.
    EXPECT_EQ(rede->State, rsEditing);
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "Rede S.A.");
    EXPECT_EQ(Valor("SELECT Fantasia FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "Rede S.A.");
    EXPECT_EQ(Valor("SELECT CPFCNPJ FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "01425787000104");
    EXPECT_EQ(Valor("SELECT Pessoa FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "J");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinAdquirente WHERE Empresa = 1 AND IdAdquirente = ?", {id}).AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT IdContaFinanceira FROM TFinAdquirente WHERE IdAdquirente = ?", {id}).AsInteger(), 4);
    EXPECT_EQ(Valor("SELECT debito_dias_compensacao FROM TFinAdquirente WHERE IdAdquirente = ?", {id}).AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Ativa FROM TFinAdquirente WHERE IdAdquirente = ?", {id}).AsString(), "S");

    // Saved again: the same client takes the new name and CNPJ.
    rede->SetNome("REDECARD");
    // Only the last digit differs. A CNPJ base has a single valid pair of check digits, so saving
    // both values shows that Save does not verify them.
    rede->SetCNPJ("01425787000105");
    rede->Ativa = false;
    rede->Save();
    EXPECT_EQ(rede->IdAdquirente, id);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerPessoa").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "REDECARD");
    EXPECT_EQ(Valor("SELECT Fantasia FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "REDECARD");
    EXPECT_EQ(Valor("SELECT CPFCNPJ FROM TGerPessoa WHERE IdPessoa = ?", {id}).AsString(), "01425787000105");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinAdquirente").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Ativa FROM TFinAdquirente WHERE IdAdquirente = ?", {id}).AsString(), "N");

    // A separate object, so the values below come from the two stored rows and not from memory.
    // Equals must hold between the loaded record and the one that was saved.
    auto lido = TAdquirente::Create();
    lido->Load(id);
    EXPECT_EQ(lido->GetNome(), "REDECARD");
    EXPECT_EQ(lido->GetCNPJ(), "01425787000105");
    EXPECT_FALSE(lido->Ativa);
    EXPECT_EQ(lido->IdContaFinanceira, 4);
    EXPECT_EQ(lido->DiasCompensacaoDebito, 1);
    EXPECT_EQ(lido->FormatoArquivo, 1);
    EXPECT_EQ(lido->State, rsEditing);
    EXPECT_TRUE(lido->Equals(rede.get()));
    EXPECT_EQ(lido->ToString(), "REDECARD");
}

TEST_F(AdquirenteTest, LookUpByCNPJWithinTheCompany) {
    auto stone = TAdquirente::Create("STONE", "16501555000157");
    stone->Save();
    // The same client as an acquirer of company 2 as well.
    ExecSQL("INSERT INTO TFinAdquirente (Empresa, IdAdquirente, Ativa) VALUES (2, " +
            std::to_string(stone->IdAdquirente) + ", 'S')");

    // The punctuated form finds the stored digits, since the look-up reduces its argument as
    // Create does. Without a company argument the current company is searched, which is why the
    // row of company 2 is not returned.
    auto achado = TAdquirente::LocalizaPorCNPJ("16.501.555/0001-57");
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->IdAdquirente, stone->IdAdquirente);
    EXPECT_EQ(achado->Empresa, 1);
    EXPECT_EQ(achado->GetNome(), "STONE");
    EXPECT_EQ(TAdquirente::LocalizaPorCNPJEmpresa("16501555000157", 2)->Empresa, 2);
    // The client exists, but has no acquirer row for company 3; the person row alone is not
    // enough.
    EXPECT_EQ(TAdquirente::LocalizaPorCNPJEmpresa("16501555000157", 3), nullptr);
    EXPECT_EQ(TAdquirente::LocalizaPorCNPJ("16501555000158"), nullptr);
    // A text of the look-up is a value, never part of the statement.
    EXPECT_EQ(TAdquirente::LocalizaPorCNPJ("' OR ''='"), nullptr);

    // An unknown id makes Load throw, while the look-ups by CNPJ answer with a null pointer.
    auto outro = TAdquirente::Create();
    try {
        outro->Load(999);
        FAIL() << "loaded";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Adquirente 999 não encontrada!");
    }
}

TEST_F(AdquirenteTest, Validation) {
    struct Caso {
        const char* nome;
        const char* cnpj;
        int empresa;
        const char* erros;
    };
    // Each failed rule adds a line, joined by a carriage return and line feed, in the order name,
    // CNPJ. "sem digitos" has no digit left once reduced and so counts as no CNPJ. The last case
    // is complete but belongs to company 2, while 1 is current.
    const Caso casos[] = {
        {"", "", 1, "É obrigatório informar um nome para a Adquirente!\r\nÉ obrigatório informar um CNPJ para a "
                    "Adquirente!"},
        {"CIELO", "sem digitos", 1, "É obrigatório informar um CNPJ para a Adquirente!"},
        {"CIELO", "01027058000191", 2, "Empresa definida para a Adquirente difere da empresa atual."},
    };
    for (const Caso& c : casos) {
        auto a = TAdquirente::Create(c.nome, c.cnpj);
        a->Empresa = c.empresa;
        EXPECT_EQ(FalhaAoGravar(*a), c.erros) << c.nome;
    }
    // Validation comes before the first write, so a refused acquirer does not leave a client row
    // behind.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerPessoa").AsInteger(), 0);  // nothing written
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinAdquirente").AsInteger(), 0);

    auto consulta = TAdquirente::Create("CIELO", "01027058000191");
    // In viewing state Validate answers false without adding a message, so an empty error list
    // does not mean that the record may be saved.
    consulta->State = rsViewing;
    EXPECT_FALSE(consulta->Validate());
    EXPECT_EQ(consulta->ErrorList().Count(), 0);
}

TEST_F(AdquirenteTest, AnAcquirerWithPaymentFormsIsNotDeleted) {
    auto cielo = TAdquirente::Create("CIELO", "01027058000191");
    cielo->Save();
    int id = cielo->IdAdquirente;
    // The deleting state switches Validate from the required fields to the question of whether
    // payment forms still refer to the acquirer.
    cielo->State = rsDeleting;
    EXPECT_TRUE(cielo->Validate());

    // A form of another company does not count.
    ExecSQL("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdAdquirente) VALUES (2, 1, " +
            std::to_string(id) + ")");
    EXPECT_TRUE(cielo->Validate());
    ExecSQL("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdAdquirente) VALUES (1, 2, " +
            std::to_string(id) + ")");
    EXPECT_FALSE(cielo->Validate());
    EXPECT_EQ(cielo->ErrorList().GetText(), "Existe registro financeiro vinculado a Adquirente CIELO.");

    // The delete removes this company's row only.
    ExecSQL("INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (2, " + std::to_string(id) + ")");
    // Delete goes ahead although the last Validate answered false: the rule on payment forms lives
    // in Validate, and a caller has to ask it first.
    cielo->Delete();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinAdquirente WHERE Empresa = 1").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinAdquirente WHERE Empresa = 2").AsInteger(), 1);
}

TEST_F(AdquirenteTest, TheLayoutIsStoredAsJsonAndAnUnreadableOneLoadsAsTheDefault) {
    auto sipag = TAdquirente::Create("SIPAG", "02038232000164");
    sipag->FormatoArquivo = UAdquirente::FormatoCSVCustomizado;
    sipag->EspecificacaoCSV.linhas_ignorar = 2;
    sipag->EspecificacaoCSV.Coluna(TItemCSV::Valor) = TColunaCSV::Create("#7", "%s");
    sipag->Save();
    int id = sipag->IdAdquirente;

    auto lido = TAdquirente::Create();
    lido->Load(id);
    // The named constant is stored as the number 7, so its value is part of the data and cannot be
    // renumbered freely.
    EXPECT_EQ(lido->FormatoArquivo, 7);
    EXPECT_EQ(lido->EspecificacaoCSV, sipag->EspecificacaoCSV);

    struct Caso {
        const char* nome;
        Variant texto;
    };
    const Caso casos[] = {
        {"null", Variant::Null()},
        {"empty", std::string()},
        {"not JSON", std::string("{linhas_ignorar: 5")},
        {"an array", std::string("[]")},
    };
    for (const Caso& c : casos) {
        // The column is cleared for each case, so no text is carried over from the one before. The
        // null and empty cases skip the update and both load from NULL.
        ExecSQL("UPDATE TFinAdquirente SET EspecificacaoCSV = NULL");
        if (!c.texto.IsNullOrEmpty()) {
            IQueryPtr q = NewQuery();
            q->SQL().SetText("UPDATE TFinAdquirente SET EspecificacaoCSV = :Texto");
            // Bound as a memo parameter, so the text needs no quoting inside the statement.
            q->ParamByName("Texto").SetAsMemo(c.texto.AsString());
            q->ExecSQL();
        }
        // A new acquirer holds the default layout, and an unreadable text leaves the held layout
        // as it is; together that gives the default. The other fields must load regardless.
        auto padrao = TAdquirente::Create();
        EXPECT_NO_THROW(padrao->Load(id)) << c.nome;
        EXPECT_EQ(padrao->EspecificacaoCSV, TEspecificacaoCSV()) << c.nome;
        EXPECT_EQ(padrao->GetNome(), "SIPAG") << c.nome;
    }
}

TEST_F(AdquirenteTest, AcceptedBrandsAreSavedAndLoadedWithTheAcquirer) {
    auto rede = TAdquirente::Create("REDE", "01425787000104");
    // Adiciona returns the position of the link in the list: 0 and 1 for new brands, 0 again for
    // the repeated Visa, -1 for null. FromScaled counts ten-thousandths, so 19900 is 1.99. That is
    // also the rate found in the table below, which shows that the repeated Visa with rate 5 did
    // not overwrite the first link.
    EXPECT_EQ(rede->Bandeiras->Adiciona(Link(bcVisa, Currency::FromScaled(19900), Currency::FromScaled(29900))), 0);
    EXPECT_EQ(rede->Bandeiras->Adiciona(Link(bcMasterCard, Currency(1), Currency(2))), 1);
    // The same brand again keeps the one link.
    EXPECT_EQ(rede->Bandeiras->Adiciona(Link(bcVisa, Currency(5), Currency(5))), 0);
    EXPECT_EQ(rede->Bandeiras->Adiciona(nullptr), -1);
    ASSERT_EQ(rede->Bandeiras->Count(), 2);
    rede->Bandeiras->GetItem(1).Credito = false;
    rede->Save();
    int id = rede->IdAdquirente;

    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinBandeira_Adquirente WHERE IdAdquirente = ? AND Empresa = 1", {id})
                  .AsInteger(),
              2);
    EXPECT_DOUBLE_EQ(Valor("SELECT TAXA_DEBITO FROM TFinBandeira_Adquirente WHERE IdBandeira = 1").AsDouble(), 1.99);
    EXPECT_EQ(Valor("SELECT Credito FROM TFinBandeira_Adquirente WHERE IdBandeira = 2").AsString(), "N");
    // Saving the acquirer also moves its links to editing state, so the next save updates their
    // rows.
    EXPECT_EQ(rede->Bandeiras->GetItem(0).State, rsEditing);

    auto lido = TAdquirente::Create();
    lido->Load(id);
    ASSERT_EQ(lido->Bandeiras->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TBandeiraAdquirente& link = lido->Bandeiras->GetItem(i);
        EXPECT_EQ(link.IdAdquirente, id);
        EXPECT_EQ(link.Empresa, 1);
        EXPECT_EQ(link.State, rsEditing);
        // Told apart by brand id, not by place, so the check does not depend on the order in which
        // the rows are loaded.
        if (link.Bandeira->IdBandeira == 1) {
            EXPECT_EQ(link.Bandeira->GetNome(), "Visa");
            EXPECT_EQ(link.TaxaCredito, Currency::FromScaled(29900));
            EXPECT_TRUE(link.Credito);
        } else {
            EXPECT_EQ(link.Bandeira->Tipo, bcMasterCard);
            EXPECT_EQ(link.ToString(), "MasterCard");
            EXPECT_FALSE(link.Credito);
        }
    }

    // An edited link is updated in place.
    lido->Bandeiras->GetItem(0).TaxaDebito = Currency(3);
    lido->Save();
    // Two rows still, so nothing was inserted. The total is 4 whichever link came first: 3 for the
    // edited one, plus 1 or 1.99 for the other, truncated to 1.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinBandeira_Adquirente").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT SUM(TAXA_DEBITO) FROM TFinBandeira_Adquirente").AsInteger(),
              3 + int(lido->Bandeiras->GetItem(1).TaxaDebito.Trunc()));

    // A copy carries its own links.
    auto copia = TAdquirente::Create();
    // Assign has to clone the links. Each list owns its own, so a link shared by both would be
    // destroyed twice.
    copia->Assign(*lido);
    EXPECT_EQ(copia->GetCNPJ(), "01425787000104");
    ASSERT_EQ(copia->Bandeiras->Count(), 2);
    EXPECT_NE(&copia->Bandeiras->GetItem(0), &lido->Bandeiras->GetItem(0));
    EXPECT_EQ(copia->Bandeiras->GetItem(0).Bandeira->GetNome(), lido->Bandeiras->GetItem(0).Bandeira->GetNome());
}

TEST_F(AdquirenteTest, LoadingWithoutStoredLinksKeepsThoseHeld) {
    auto rede = TAdquirente::Create("REDE", "01425787000104");
    // Saved with an empty list first, so the acquirer has an id but no stored links when Carrega
    // runs.
    rede->Save();
    rede->Bandeiras->Adiciona(Link(bcElo, Currency(1), Currency(1)));
    rede->Bandeiras->Carrega();
    EXPECT_EQ(rede->Bandeiras->Count(), 1);

    // Stored links replace those held.
    rede->Bandeiras->Grava();
    rede->Bandeiras->Adiciona(Link(bcCabal, Currency(1), Currency(1)));
    EXPECT_EQ(rede->Bandeiras->Count(), 2);
    rede->Bandeiras->Carrega();
    ASSERT_EQ(rede->Bandeiras->Count(), 1);
    EXPECT_EQ(rede->Bandeiras->GetItem(0).Bandeira->Tipo, bcElo);
}

TEST_F(AdquirenteTest, ALinkOfAnotherAcquirerIsRefused) {
    auto rede = TAdquirente::Create("REDE", "01425787000104");
    rede->Bandeiras->Adiciona(Link(bcVisa, Currency(1), Currency(1)));
    rede->Save();
    auto cielo = TAdquirente::Create("CIELO", "01027058000191");
    cielo->Save();

    auto daRede = TBandeiraAdquirente::Create();
    // The copy takes over the id of the acquirer it belongs to, and that id is what makes the
    // other list refuse it.
    daRede->Assign(rede->Bandeiras->GetItem(0));
    try {
        cielo->Bandeiras->Adiciona(std::move(daRede));
        FAIL() << "added";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Adição da bandeira Visa interrompida.\n\rA bandeira Visa pertence a outra Adquirente.");
    }
    EXPECT_EQ(cielo->Bandeiras->Count(), 0);

    // The very link the list holds, handed in again, stays the list's.
    TBandeiraAdquirente* propria = &rede->Bandeiras->GetItem(0);
    // The list already owns this object, and here a second unique_ptr claims it too. Adiciona must
    // recognise its own link and let go of the pointer; if it were dropped like any other
    // duplicate, GetItem(0) below would read freed memory.
    EXPECT_EQ(rede->Bandeiras->Adiciona(std::unique_ptr<TBandeiraAdquirente>(propria)), 0);
    ASSERT_EQ(rede->Bandeiras->Count(), 1);
    EXPECT_EQ(rede->Bandeiras->GetItem(0).ToString(), "Visa");
}

TEST_F(AdquirenteTest, ALinkNeedsAnAcquirerAndAStoredBrand) {
    auto link = TBandeiraAdquirente::Create();
    // The brand is given a name but not loaded, so it has no stored record. Both rules fail and
    // both messages are reported, the acquirer's first.
    link->Bandeira->SetNome("Nenhuma");
    EXPECT_EQ(FalhaAoGravar(*link),
              "Adquirente não definida para bandeira Nenhuma!\r\nBandeira Nenhuma não possui cadastro!");
    // Unlike an acquirer, a link in viewing state validates as true.
    link->State = rsViewing;
    EXPECT_TRUE(link->Validate());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TFinBandeira_Adquirente").AsInteger(), 0);
}

TEST_F(AdquirenteTest, TheBrandListAsGridRows) {
    auto rede = TAdquirente::Create("REDE", "01425787000104");
    rede->Bandeiras->Adiciona(Link(bcVisa, Currency::FromScaled(15000), Currency(2)));
    rede->Save();
    TMemDataSet ds;
    // The rows are filled by field name, so the grid's fields have to be defined, and the set
    // opened, before the list is saved into it.
    ds.SetFieldDefs({{"IdCartao", TFieldType::ftInteger},
                     {"Nome", TFieldType::ftString, 40},
                     {"Debito", TFieldType::ftBoolean},
                     {"Credito", TFieldType::ftBoolean},
                     {"TAXA_DEBITO", TFieldType::ftCurrency},
                     {"TAXA_CREDITO", TFieldType::ftCurrency},
                     {"InstanceRef", TFieldType::ftLargeint}});
    ds.Open();
    rede->Bandeiras->SaveToDataSet(ds);
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.FieldByName("IdCartao").AsInteger(), rede->Bandeiras->GetItem(0).IdBandeiraAdquirente);
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "Visa");
    EXPECT_TRUE(ds.FieldByName("Debito").AsBoolean());
    EXPECT_EQ(ds.FieldByName("TAXA_DEBITO").AsCurrency(), Currency::FromScaled(15000));
    EXPECT_EQ(ds.FieldByName("TAXA_CREDITO").AsCurrency(), Currency(2));
    // The row carries the address of the link itself as an integer, so a grid can get back to the
    // object. It is good only while the list still holds that link.
    EXPECT_EQ(ds.FieldByName("InstanceRef").AsLargeInt(),
              (int64_t)reinterpret_cast<intptr_t>(&rede->Bandeiras->GetItem(0)));
}

TEST_F(AdquirenteTest, OnlyTheCurrentCompanysLinksAreLoaded) {
    auto rede = TAdquirente::Create("REDE", "01425787000104");
    rede->Save();
    const std::string linha =
        "INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira) VALUES ";
    // Two links of the same acquirer, planted straight into the table: id 7 for company 2 and id 8
    // for company 1. Only the second may be loaded.
    ExecSQL(linha + "(2, 7, " + std::to_string(rede->IdAdquirente) + ", 3)");
    ExecSQL(linha + "(1, 8, " + std::to_string(rede->IdAdquirente) + ", 4)");
    auto lido = TAdquirente::Create();
    lido->Load(rede->IdAdquirente);
    ASSERT_EQ(lido->Bandeiras->Count(), 1);
    EXPECT_EQ(lido->Bandeiras->GetItem(0).IdBandeiraAdquirente, 8);
    EXPECT_EQ(lido->Bandeiras->GetItem(0).Bandeira->GetNome(), "Sorocred");

    // A new link draws the highest id of the whole table plus one.
    lido->Bandeiras->Adiciona(Link(bcAura, Currency(1), Currency(1)));
    lido->Save();
    // 8 was the highest id, so the new link gets 9. The loaded link at position 0 is only updated.
    EXPECT_EQ(lido->Bandeiras->GetItem(1).IdBandeiraAdquirente, 9);
}

namespace {

// Another writer takes the link id the save has just read, once.
const char* const IdDeLinkTomadoUmaVez = R"(
CREATE SEQUENCE GTomaLink;
SET TERM ^ ;
CREATE TRIGGER TFinBandeira_Adq_TomaId FOR TFinBandeira_Adquirente BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GTomaLink, 1) = 1) THEN
    INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira)
    VALUES (2, NEW.IdBandeiraAdquirente, NULL, 1);
END^
SET TERM ; ^
)";

}  // namespace

TEST(BandeiraAdquirenteColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    // On the first insert the trigger writes a row with the same id for company 2, so the insert
    // itself collides. The trigger's own insert fires it again, but the sequence then gives 2 and
    // the nesting ends. Sequence values are not undone with a failed statement, so the second try
    // meets no rival.
    TestSupport::TargetDatabase db(IdDeLinkTomadoUmaVez);
    TestSupport::StartupServices servicos;
    auto rede = TAdquirente::Create("REDE", "01425787000104");
    rede->Bandeiras->Adiciona(Link(bcVisa, Currency(1), Currency(1)));
    EXPECT_NO_THROW(rede->Save());
    int id = rede->Bandeiras->GetItem(0).IdBandeiraAdquirente;
    // The rival row has no acquirer, so finding this acquirer under the id proves that the stored
    // row is the link's own.
    EXPECT_EQ(SelectValueParams("SELECT IdAdquirente FROM TFinBandeira_Adquirente WHERE IdBandeiraAdquirente = ?", {id})
                  .AsInteger(),
              rede->IdAdquirente);
}
